// ArchiveNodeFile: the read-only open file of one node of a mounted archive. It holds a reference on the
// reader and one acquisition of the reader's file from construction to Close.
#pragma once

#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

class ArchiveNodeFile : public FileObject
{
public:
    // Not open (IsOpen false) when the reader's file cannot be acquired.
    ArchiveNodeFile(ArchiveReader* reader, const ArchiveNode* node);
    ~ArchiveNodeFile() override;

    bool IsOpen() override { return m_Reader != nullptr; }
    bool Close() override;
    // False with 0 bytes beyond the node's end; reads at most to the end.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // The new position must lie strictly inside the node.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override { return m_Node != nullptr ? m_Node->size : 0; }

private:
    ArchiveReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position = 0;
};
