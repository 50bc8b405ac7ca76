// Resource images: companion files of a serialized file ("<path>.resG", "<path>.res") read whole into memory
// when the file is opened, so that object transfers can turn stored offsets into pointers (through
// BlockReadCursor::GetResourceImageData, which bounds-checks every lookup).
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Reported (mode 1) when a companion file could not be read in full; the missing bytes read as zeros.
extern const char* const kResourceImageIncompleteMessage; // "Resource image couldn't be loaded completely"
// "Resource image for '" + source name + "' couldn't be loaded!" (mode 1), for a lookup in a missing group.
extern const char* const kResourceImageMissingHead;
extern const char* const kResourceImageMissingTail;
// Reported (mode 0x8011) for a lookup whose offset and size do not lie inside the image:
// source name, offset, size, image size.
extern const char* const kResourceImageOutOfBoundsFormat;

enum ResourceGroup
{
    kResourceGroupShared = 0,   // "resG"
    kResourceGroupResource = 1, // "res"
    kResourceGroupStreamed = 2, // "resS": never loaded as an image
    kResourceGroupCount = 3
};
extern const char* const kResourceGroupSuffixes[kResourceGroupCount];

class ResourceImage
{
public:
    // Reads the whole file at path. A file of 4 GiB or more is refused: the image is dropped (no data,
    // reported as incomplete) and lookups answer as for a missing image.
    explicit ResourceImage(const CoreString& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const void* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    bool IsDropped() const { return m_Dropped; }

private:
    void* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_Dropped = false;
};

// For a serialized file at path: an image (record under label File) for each of groups 0 and 1 whose
// companion file exists, null otherwise; group 2 is always null.
void LoadResourceImages(const CoreString& serializedFilePath, ResourceImage* images[kResourceGroupCount]);
// Destroys the images, frees their records and clears the pointers.
void DestroyResourceImages(ResourceImage* images[kResourceGroupCount]);
