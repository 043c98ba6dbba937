#pragma once

// What becomes of the file of a shortcut that leaves its group.

namespace Pellavo::Model {

enum class LinkRemoval
{
    ToTrash, // the user deleted it: into the Trash, where undo finds it
    ForGood, // it moved to another group, which holds its copy
};

} // namespace Pellavo::Model
