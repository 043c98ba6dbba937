#pragma once

#include "views/Rect.h"

#include <string>

namespace Pellavo::Views {

/** Drag data types: what IDragDropManager::GetData points to. */
inline constexpr const char* kDragTypeLinkGroup = "IElementView/LinkGroupView/LinkGroup";
inline constexpr const char* kDragTypeLinkItem = "IElementView/LinkGroupView/LinkItem";
inline constexpr const char* kDragTypeExternal = "Common/LinkItem";

/**
 * What is being dragged, shared by every view of the panel and the windows' drop targets.
 * It owns nothing its data points to.
 */
class IDragDropManager
{
public:
    virtual ~IDragDropManager() = default;

    /** True while the data pointer is set. */
    virtual bool IsDragging() const = 0;
    /** The data of the current drag (a group view, or the platform's drop data). */
    virtual void* GetData() const = 0;
    /** The data type of the current drag, one of the kDragType texts or empty. */
    virtual std::string GetDataType() const = 0;
    /** Sets the data; null ends the drag for IsDragging. */
    virtual void SetData(void* data) = 0;
    virtual void SetDataType(std::string type) = 0;
    /** SetData(null), then SetDataType(""). */
    virtual void Reset() = 0;
    /** Centre of the drag image. */
    virtual TPoint GetDragImagePos() const = 0;
    virtual void SetDragImagePos(int x, int y) = 0;
    /** Size of the drag image. */
    virtual TSize GetDragImageSize() const = 0;
    virtual void SetDragImageSize(int width, int height) = 0;
};

} // namespace Pellavo::Views
