// The PreloadData class record and its asset list.
#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(PreloadData)

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

PreloadData::~PreloadData() = default;

void PreloadData::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<PreloadData>("PreloadData", kClassID, module, false));
}

void PreloadData::GetAssets(dynamic_array<InstanceID>& out) const
{
    out.resize_uninitialized(m_Assets.size());
    for (size_t i = 0; i < m_Assets.size(); ++i)
        out[i] = m_Assets[i].GetInstanceID();
}
