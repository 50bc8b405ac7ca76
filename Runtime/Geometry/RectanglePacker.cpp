// Guillotine rectangle packing tree. Inserts and frees walk the tree with explicit stacks, so a deep tree
// (many small rectangles split off one side) never exhausts the thread stack.
#include "Runtime/Geometry/RectanglePacker.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
inline bool IsValidLength(float v) { return std::isfinite(v) && v >= 0.0f; }

inline float AlignCut(float cut)
{
    const int32_t truncated = static_cast<int32_t>(cut);
    return static_cast<float>((truncated + 3) & ~3);
}

PackNode* NewNode()
{
    return TOLVO_NEW(PackNode, kMemDefault)();
}

// Processes one leaf and, when it splits, continues into the new first child. Returns the used leaf or null.
PackNode* InsertIntoLeaf(PackNode* node, float& width, float& height, float padX, float padY, bool align4,
                         bool shrinkToFit)
{
    for (;;)
    {
        if (node->m_Used)
            return nullptr;
        const Rectf r = node->m_Rect;
        const int32_t flags = node->m_EdgeFlags;

        if (shrinkToFit)
        {
            const bool spansX = (flags & (kPackEdgeMinX | kPackEdgeMaxX)) == (kPackEdgeMinX | kPackEdgeMaxX);
            const bool spansY = (flags & (kPackEdgeMinY | kPackEdgeMaxY)) == (kPackEdgeMinY | kPackEdgeMaxY);
            const float sx = spansX && width > r.width ? r.width / width : 1.0f;
            const float sy = spansY && height > r.height ? r.height / height : 1.0f;
            const float scale = std::min(sx, sy);
            if (scale != 1.0f)
            {
                width *= scale;
                height *= scale;
                // Rounding of the product must not leave the scaled size a hair larger than the page it was
                // scaled to, which no page would then accept.
                if (spansX && width > r.width)
                    width = r.width;
                if (spansY && height > r.height)
                    height = r.height;
            }
        }

        bool tooWide = width > r.width - padX + 0.5f;
        const bool tooTall = height > r.height - padY + 0.5f;
        if (tooWide && (flags & kPackEdgeMaxX) != 0 && r.width >= width)
        {
            padX = r.width - width;
            tooWide = false;
        }
        if (tooTall)
        {
            if ((flags & kPackEdgeMaxY) == 0 || !(r.height >= height))
                return nullptr;
            padY = r.height - height;
        }
        if (tooWide)
            return nullptr;

        const float slackX = r.width - width;
        const float slackY = r.height - height;
        if (slackX <= std::max(2.0f * padX, 1e-5f) && slackY <= std::max(2.0f * padY, 1e-5f))
        {
            node->m_Used = 1;
            return node;
        }
        if (align4 && slackX < 4.0f && slackY < 4.0f)
        {
            node->m_Used = 1;
            return node;
        }

        PackNode* child0 = NewNode();
        PackNode* child1 = NewNode();
        if (slackX > slackY)
        {
            float cut = width + padX;
            if (align4)
                cut = AlignCut(cut);
            child0->m_Rect = Rectf(r.x, r.y, (r.x + cut) - r.x, r.height);
            child1->m_Rect = Rectf(r.x + cut, r.y, (r.x + r.width) - (r.x + cut), r.height);
            child0->m_EdgeFlags = (flags & (kPackEdgeMinY | kPackEdgeMaxY)) | (flags & kPackEdgeMinX);
            child1->m_EdgeFlags = (flags & (kPackEdgeMinY | kPackEdgeMaxY)) | (flags & kPackEdgeMaxX);
        }
        else
        {
            float cut = height + padY;
            if (align4)
                cut = AlignCut(cut);
            child0->m_Rect = Rectf(r.x, r.y, r.width, (r.y + cut) - r.y);
            child1->m_Rect = Rectf(r.x, r.y + cut, r.width, (r.y + r.height) - (r.y + cut));
            child0->m_EdgeFlags = (flags & (kPackEdgeMinX | kPackEdgeMaxX)) | (flags & kPackEdgeMinY);
            child1->m_EdgeFlags = (flags & (kPackEdgeMinX | kPackEdgeMaxX)) | (flags & kPackEdgeMaxY);
        }
        node->m_Child0 = child0;
        node->m_Child1 = child1;
        node = child0;
    }
}
} // namespace

void PackNode::InitPage(float width, float height)
{
    Reset(this);
    m_Rect = Rectf(0.0f, 0.0f, width, height);
    m_EdgeFlags = kPackEdgeAll;
}

PackNode* PackNode::Insert(PackNode* node, float& width, float& height, float padX, float padY, bool align4,
                           bool shrinkToFit)
{
    // A NaN or negative size would split leaves without end (each cut leaves the fit test undecided).
    if (node == nullptr || !IsValidLength(width) || !IsValidLength(height) || !IsValidLength(padX) ||
        !IsValidLength(padY))
        return nullptr;

    // Depth first, child0 before child1 at every level.
    dynamic_array<PackNode*> pending(kMemTempAlloc);
    pending.push_back(node);
    while (!pending.empty())
    {
        PackNode* current = pending.back();
        pending.pop_back();
        if (current->m_Child0 != nullptr)
        {
            pending.push_back(current->m_Child1);
            pending.push_back(current->m_Child0);
            continue;
        }
        if (PackNode* placed = InsertIntoLeaf(current, width, height, padX, padY, align4, shrinkToFit))
            return placed;
    }
    return nullptr;
}

void PackNode::Reset(PackNode* node)
{
    if (node->m_Child0 != nullptr)
    {
        dynamic_array<PackNode*> pending(kMemTempAlloc);
        pending.push_back(node->m_Child0);
        pending.push_back(node->m_Child1);
        while (!pending.empty())
        {
            PackNode* current = pending.back();
            pending.pop_back();
            if (current->m_Child0 != nullptr)
            {
                pending.push_back(current->m_Child0);
                pending.push_back(current->m_Child1);
                // Detached so that the node's own destructor has nothing left to free.
                current->m_Child0 = nullptr;
                current->m_Child1 = nullptr;
            }
            TOLVO_DELETE(current, kMemDefault);
        }
    }
    node->m_Child0 = nullptr;
    node->m_Child1 = nullptr;
    node->m_Used = 0;
    node->m_EdgeFlags = 0;
}

bool PackRectanglesIntoPages(dynamic_array<Vector2f>& sizes, int pageWidth, int pageHeight, float padding,
                             dynamic_array<Vector2f>& outPositions, dynamic_array<int>& outPageIndices,
                             int* outPageCount, const volatile bool* cancel)
{
    *outPageCount = 0;
    if (!IsValidLength(padding) || pageWidth < 0 || pageHeight < 0)
        return false;
    const uint32_t count = sizes.size();
    if (count == 0)
        return true;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!IsValidLength(sizes[i].x) || !IsValidLength(sizes[i].y))
            return false;
    }
    outPositions.resize_initialized(count);
    outPageIndices.resize_initialized(count);

    // Pages are stored by value; each root owns its tree, freed before returning.
    dynamic_array<PackNode*> pages(kMemDynamicArray);
    auto freePages = [&]() {
        for (PackNode* page : pages)
            TOLVO_DELETE(page, kMemDefault);
        pages.FreeStorage();
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        for (uint32_t pageIndex = 0;; ++pageIndex)
        {
            if (cancel != nullptr && *cancel)
            {
                freePages();
                return false;
            }
            const bool fresh = pageIndex == pages.size();
            if (fresh)
            {
                PackNode* page = NewNode();
                page->InitPage(static_cast<float>(pageWidth), static_cast<float>(pageHeight));
                pages.push_back(page);
            }
            PackNode* leaf =
                PackNode::Insert(pages[pageIndex], sizes[i].x, sizes[i].y, padding, padding, false, true);
            if (leaf != nullptr)
            {
                outPositions[i] = Vector2f(leaf->m_Rect.x, leaf->m_Rect.y);
                outPageIndices[i] = static_cast<int>(pageIndex);
                break;
            }
            // An empty page that refuses the rectangle means no page ever will: stop instead of adding pages
            // without end.
            if (fresh)
            {
                freePages();
                return false;
            }
        }
    }
    *outPageCount = static_cast<int>(pages.size());
    freePages();
    return true;
}
