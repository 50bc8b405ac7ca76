// Guillotine rectangle packing: PackNode, a binary tree of free and occupied areas of a page, and
// PackRectanglesIntoPages, which spreads a list of sizes over as many equal pages as needed. The texture
// atlas packer and the rectangle-only atlas generation build on it.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

enum PackEdgeFlags
{
    kPackEdgeMinX = 1,
    kPackEdgeMaxX = 2,
    kPackEdgeMinY = 4,
    kPackEdgeMaxY = 8,
    kPackEdgeAll = 15
};

struct PackNode
{
    PackNode* m_Child0 = nullptr; // owned; null in a leaf
    PackNode* m_Child1 = nullptr; // owned; null in a leaf
    Rectf m_Rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    uint8_t m_Used = 0;
    int32_t m_EdgeFlags = 0; // PackEdgeFlags: the page borders the area touches

    PackNode() = default;
    ~PackNode() { Reset(this); }
    PackNode(const PackNode&) = delete;
    PackNode& operator=(const PackNode&) = delete;

    // A page root: the whole page, touching all four borders.
    void InitPage(float width, float height);

    // Places width x height at the x, y corner of a free leaf and returns that leaf (marked used), or null.
    // With shrinkToFit, a rectangle larger than a node spanning the whole page is scaled down in place
    // (keeping its aspect). Sizes and paddings that are negative or not finite are refused (null).
    static PackNode* Insert(PackNode* node, float& width, float& height, float padX, float padY, bool align4,
                            bool shrinkToFit);
    // Frees the subtree below node and clears its used and edge flags; the rect stays.
    static void Reset(PackNode* node);
};

// Places every size on one of as many pageWidth x pageHeight pages as needed (scaling a size down in place when
// it exceeds a page). False, with 0 pages, for negative or non-finite padding, negative page sizes, a size
// that is negative or not finite, or cancellation (*cancel true before a page attempt).
bool PackRectanglesIntoPages(dynamic_array<Vector2f>& sizes, int pageWidth, int pageHeight, float padding,
                             dynamic_array<Vector2f>& outPositions, dynamic_array<int>& outPageIndices,
                             int* outPageCount, const volatile bool* cancel);
