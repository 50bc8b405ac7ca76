// Release of sound user data by whichever holder drops the last reference.
#include "Runtime/Utilities/SoundUserData.h"

#include "Runtime/Allocator/MemoryManager.h"

void SoundUserData::Release()
{
    // acq_rel: the releasing holder must see every write the other holders made before their release.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemoryLabel label = m_Label;
    this->~SoundUserData();
    FreeWithLabel(this, label);
}
