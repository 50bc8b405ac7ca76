#include "Runtime/Serialize/Archive/ArchiveNodeFile.h"

ArchiveNodeFile::ArchiveNodeFile(ArchiveReader* reader, const ArchiveNode* node) : m_Reader(reader), m_Node(node)
{
    if (m_Reader == nullptr)
        return;
    m_Reader->AddReference();
    if (!m_Reader->AcquireFile())
    {
        m_Reader->Release();
        m_Reader = nullptr;
    }
}

ArchiveNodeFile::~ArchiveNodeFile()
{
    Close();
}

bool ArchiveNodeFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->ReleaseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveNodeFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    const uint64_t n = size < m_Node->size - position ? size : m_Node->size - position;
    // The end of a node is an empty read, even when it is also the end of the data stream.
    if (n == 0)
        return true;
    uint64_t got = 0;
    const bool ok = m_Reader->ReadAt(m_Node->offset + position, n, destination, &got);
    m_Position = ok ? position + got : position;
    if (bytesRead != nullptr)
        *bytesRead = got;
    return ok;
}

bool ArchiveNodeFile::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, destination, bytesRead);
}

bool ArchiveNodeFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveNodeFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveNodeFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Node == nullptr)
        return false;
    uint64_t position;
    if (origin == kFileOriginCurrent)
        position = m_Position + static_cast<uint64_t>(offset);
    else if (origin == kFileOriginEnd)
        position = m_Node->size - static_cast<uint64_t>(offset);
    else
        position = static_cast<uint64_t>(offset);
    if (position >= m_Node->size)
        return false;
    m_Position = position;
    return true;
}
