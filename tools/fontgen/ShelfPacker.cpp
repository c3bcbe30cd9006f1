/*
 * Places rectangles left to right along shelves of a strip of fixed width. When the next rectangle
 * would cross the right edge, a new shelf opens below the tallest rectangle of the current one.
 * Padding is kept between rectangles and from the strip's edges.
 */
#include "fontgen/ShelfPacker.h"

#include <algorithm>

namespace fontgen {

bool ShelfPacker::place(int w, int h, int& x, int& y) {
    if (w + 2 * mPadding > mWidth) {
        return false;
    }
    // The first call moves the cursor and shelf in from the corner by the padding.
    if (mCursorX == 0) {
        mCursorX = mPadding;
        mShelfY = mPadding;
    }
    // Example: width 64, padding 2, cursor at 50 and w 14 gives 66 > 64, so the rectangle starts a
    // new shelf.
    if (mCursorX + w + mPadding > mWidth) {
        mShelfY += mShelfHeight + mPadding;
        mShelfHeight = 0;
        mCursorX = mPadding;
    }
    x = mCursorX;
    y = mShelfY;
    mCursorX += w + mPadding;
    // The shelf's height is its tallest rectangle, which places the next shelf below it.
    mShelfHeight = std::max(mShelfHeight, h);
    return true;
}

} // namespace fontgen
