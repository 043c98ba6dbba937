/*
 * Declares the one concrete drag-and-drop holder: plain fields behind the IDragDropManager
 * interface, where every member reads or writes one of them directly.
 */
#pragma once

#include "views/IDragDropManager.h"

namespace Pellavo::Views {

class DragDropManager final : public IDragDropManager
{
public:
    DragDropManager() = default;

    bool IsDragging() const override;
    void* GetData() const override;
    std::string GetDataType() const override;
    void SetData(void* data) override;
    void SetDataType(std::string type) override;
    void Reset() override;
    TPoint GetDragImagePos() const override;
    void SetDragImagePos(int x, int y) override;
    TSize GetDragImageSize() const override;
    void SetDragImageSize(int width, int height) override;

private:
    // Not owned and never dereferenced here; null means no drag.
    void* mData = nullptr;
    std::string mDataType;
    TPoint mDragImagePos;
    TSize mDragImageSize;
};

} // namespace Pellavo::Views
