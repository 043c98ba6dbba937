/*
 * Keeps the current drag's data pointer, its type text and the drag image's centre and size as
 * given, with no checks; a drag is in progress exactly while the pointer is non-null.
 */
#include "views/DragDropManager.h"

#include <utility>

namespace Pellavo::Views {

bool DragDropManager::IsDragging() const
{
    return mData != nullptr;
}

void* DragDropManager::GetData() const
{
    return mData;
}

std::string DragDropManager::GetDataType() const
{
    return mDataType;
}

void DragDropManager::SetData(void* data)
{
    mData = data;
}

void DragDropManager::SetDataType(std::string type)
{
    mDataType = std::move(type);
}

void DragDropManager::Reset()
{
    // Clears the pointer first, then the type, through the setters.
    SetData(nullptr);
    SetDataType("");
}

TPoint DragDropManager::GetDragImagePos() const
{
    return mDragImagePos;
}

void DragDropManager::SetDragImagePos(int x, int y)
{
    mDragImagePos = {x, y};
}

TSize DragDropManager::GetDragImageSize() const
{
    return mDragImageSize;
}

void DragDropManager::SetDragImageSize(int width, int height)
{
    mDragImageSize = {width, height};
}

} // namespace Pellavo::Views
