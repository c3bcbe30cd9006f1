#pragma once

namespace fontgen {

// Places rectangles in rows of a strip of fixed width; feed it tallest first for a tight fit.
class ShelfPacker {
public:
    ShelfPacker(int width, int padding) : mWidth(width), mPadding(padding) {}

    // Top-left corner for a w x h rectangle, or false when it is wider than the strip.
    bool place(int w, int h, int& x, int& y);
    int usedHeight() const { return mShelfY + mShelfHeight + mPadding; }

private:
    int mWidth;
    int mPadding;
    int mCursorX = 0;
    int mShelfY = 0;
    int mShelfHeight = 0;
};

} // namespace fontgen
