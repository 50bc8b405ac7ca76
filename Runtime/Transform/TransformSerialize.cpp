// Transform persistence: the field visit of every serialization back end (local values, then the tree links)
// and the consistency repair that loaded trees get before they are awoken.
#include <cmath>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"

const char* const kTransformChildCantBeLoadedMessage = "CheckConsistency: Transform child can't be loaded";
const char* const kTransformChildHasAnotherParentMessage = "CheckConsistency: Transform child has another parent";
const char* const kTransformChildLinkedMultipleTimesMessage =
    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent";

namespace
{
constexpr uint32_t kChildrenMetaFlags = kFieldHideInEditor | kFieldFollowReference; // 0x41
constexpr uint32_t kFatherMetaFlags = kFieldHideInEditor;                            // 0x1
// A stored child reference: m_FileID int32 and m_PathID int64.
constexpr uint32_t kStoredReferenceSize = 12;

// A reference read from data, kept only when it names a Transform (or a class derived from it).
Transform* ResolveTransformReference(InstanceID id, uint32_t flags)
{
    if (id == 0)
        return nullptr;
    Object* object = DereferenceInstanceID(id, (flags & kSerializeLoadThroughManager) != 0);
    return object != nullptr && object->IsDerivedFrom(Transform::GetClassType()) ? static_cast<Transform*>(object)
                                                                                : nullptr;
}

// The children of a reference node as the transform's tree describes them: both integers flagged 0x1.
void DescribeReferenceMembers(TypeTreeBuildSerializer& serializer)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    serializer.Transfer(fileID, "m_FileID", kFieldHideInEditor);
    serializer.Transfer(pathID, "m_PathID", kFieldHideInEditor);
}

bool IsNonFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}
} // namespace

template <class Serializer>
void Transform::TransferTreeLinks(Serializer& serializer)
{
    if constexpr (std::is_same_v<Serializer, TypeTreeBuildSerializer>)
    {
        serializer.BeginField("m_Children", "vector", &m_Children, kChildrenMetaFlags);
        serializer.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
        PPtr<Transform> element;
        serializer.BeginField("data", PPtr<Transform>::GetTypeString(), &element, kFieldNoMeta);
        DescribeReferenceMembers(serializer);
        serializer.EndField();
        serializer.EndArray();
        serializer.Align();
        serializer.EndField();
        serializer.BeginField("m_Father", PPtr<Transform>::GetTypeString(), &m_Father, kFatherMetaFlags);
        DescribeReferenceMembers(serializer);
        serializer.EndField();
    }
    else if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
    {
        serializer.PushFieldFlags(kChildrenMetaFlags);
        for (Transform*& child : m_Children)
            serializer.TransferObjectPointer(child, "data");
        serializer.PopFieldFlags();
        serializer.TransferObjectPointer(m_Father, "m_Father", kFatherMetaFlags);
    }
    else if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        // Read as plain references (the reader takes fixed-size stored elements at their computed positions),
        // then resolved; a stored layout without the field leaves the children as they are.
        dynamic_array<PPtr<Transform>> ids(kMemTempAlloc);
        serializer.Transfer(ids, "m_Children", kChildrenMetaFlags);
        if (serializer.DidReadLastField())
        {
            m_Children.resize_initialized(static_cast<uint32_t>(ids.size()), true);
            for (size_t i = 0; i < ids.size(); ++i)
                m_Children[i] = ResolveTransformReference(ids[i].GetInstanceID(), serializer.GetFlags());
        }
        serializer.TransferObjectPointer(m_Father, "m_Father", kFatherMetaFlags);
    }
    else if constexpr (Serializer::kIsReadingStatic)
    {
        int32_t count = 0;
        if (!serializer.ReadCount(count, kStoredReferenceSize))
            m_Children.clear();
        else
        {
            m_Children.resize_initialized(static_cast<uint32_t>(count), true);
            for (int32_t i = 0; i < count; ++i)
                serializer.TransferObjectPointer(m_Children[static_cast<size_t>(i)], "data");
        }
        serializer.Align();
        serializer.TransferObjectPointer(m_Father, "m_Father", kFatherMetaFlags);
    }
    else
    {
        serializer.TransferPrimitive(static_cast<int32_t>(m_Children.size()));
        for (Transform*& child : m_Children)
            serializer.TransferObjectPointer(child, "data");
        serializer.Align();
        serializer.TransferObjectPointer(m_Father, "m_Father", kFatherMetaFlags);
    }
}

template <class Serializer>
void Transform::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    // The stream holds the live values, not copies that may be stale.
    if (serializer.IsWriting() && m_Hierarchy != nullptr)
        CopyLocalsFromStorage();
    serializer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformVectorFieldMetaFlags);
    serializer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformVectorFieldMetaFlags);
    serializer.Transfer(m_LocalScale, "m_LocalScale", kTransformVectorFieldMetaFlags);
    if ((serializer.GetFlags() & kSerializeIgnoreHierarchyLinks) == 0)
        TransferTreeLinks(serializer);
    // No change is marked here: awaking marks.
    if constexpr (Serializer::kIsReadingStatic)
    {
        if (m_Hierarchy != nullptr)
            CopyLocalsToStorage();
    }
}

template void Transform::Serialize(BinaryWriteSerializer&);
template void Transform::Serialize(SwappedBinaryWriteSerializer&);
template void Transform::Serialize(BinaryReadSerializer&);
template void Transform::Serialize(SwappedBinaryReadSerializer&);
template void Transform::Serialize(PPtrRemapSerializer&);
template void Transform::Serialize(TypeTreeBuildSerializer&);
template void Transform::Serialize(ConvertingReadSerializer&);

void Transform::CopyLocalsFromStorage()
{
    TransformHierarchy& h = SyncedHierarchy();
    const TransformTRS& trs = h.localTransforms[m_HierarchyIndex];
    m_LocalPosition = Vector3f(trs.position[0], trs.position[1], trs.position[2]);
    m_LocalRotation = trs.rotation;
    m_LocalScale = Vector3f(trs.scale[0], trs.scale[1], trs.scale[2]);
}

void Transform::CopyLocalsToStorage()
{
    TransformHierarchy& h = SyncedHierarchy();
    const float position[4] = {m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, 0.0f};
    const float scale[4] = {m_LocalScale.x, m_LocalScale.y, m_LocalScale.z, 0.0f};
    h.SetLocalTRS(m_HierarchyIndex, position, m_LocalRotation, scale);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    float* values[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                         &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
    {
        if (IsNonFinite(*value))
            *value = 0.0f;
    }

    Quaternionf& q = m_LocalRotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        q = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    else if (!(std::fabs(length - 1.0f) < 1e-5f))
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);

    if (m_Father != nullptr && m_Father->FindChildEntry(this) == m_Father->GetChildCount())
        m_Father->m_Children.push_back(this);

    size_t i = 0;
    while (i < m_Children.size())
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ReportLogMessage(kTransformChildCantBeLoadedMessage, kLogModeError, __FILE__, __LINE__, GetInstanceID());
            m_Children.erase(m_Children.begin() + i, m_Children.begin() + i + 1);
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i, m_Children.begin() + i + 1);
            ReportLogMessage(kTransformChildHasAnotherParentMessage, kLogModeError, __FILE__, __LINE__,
                             child->GetInstanceID());
            continue;
        }
        ++i;
        bool removed = false;
        for (size_t j = i; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j, m_Children.begin() + j + 1);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            ReportLogMessage(kTransformChildLinkedMultipleTimesMessage, kLogModeError, __FILE__, __LINE__,
                             child->GetInstanceID());
    }
}
