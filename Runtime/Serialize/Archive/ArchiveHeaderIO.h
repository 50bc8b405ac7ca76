// Reading and writing the archive layouts through a FileAccessor at its current position: signature,
// headers of all four signatures, block table, node table, legacy directories, and the header length and
// section positions computed from a header. Integers are big-endian; strings end with a NUL.
//
// Reading functions return 0 (read and valid), 1 (the file ended early or a read or seek failed) or -1 (the
// bytes are not an archive of a supported kind or version). They bound every count and string by the bytes
// that can hold it; they report nothing themselves.
#pragma once

#include "Runtime/Serialize/Archive/ArchiveFormat.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"

enum : uint64_t
{
    kArchiveInvalidOffset = ~0ull
};

// Reads bytes up to a NUL (true) or until a read fails (false, the bytes so far kept). Stops with false
// once maxLength characters were read without a NUL.
bool ReadArchiveCString(FileAccessor& file, CoreString& text, uint64_t maxLength);
// Reads and classifies the signature (at most kArchiveMaxSignatureLength characters): "TolvoWeb" followed
// by version 6 becomes "TolvoFS" (the position is put back after the probe). 0 or -1.
int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header);
bool IsArchiveOrRaw(const ArchiveHeader& header);
bool IsWebOrRaw(const ArchiveHeader& header);
// The TolvoFS header after its signature.
int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header);
// The legacy streamed header after a "TolvoWeb" or "TolvoRaw" signature; builds the one streamed block.
int ReadLegacyHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks);
int ReadWebOrRawHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks);
// The whole "TolvoArchive" layout, or a "TolvoRaw" header with its directory. Legacy positions are file
// positions.
int ReadArchiveOrRawHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockTable& blocks,
                           ArchiveNodeTable& nodes);
// limit: the bytes from the current position that hold the table (the directory blob's rest).
int ReadBlockTable(FileAccessor& file, ArchiveBlockTable& blocks, uint64_t limit);
int ReadNodeTable(FileAccessor& file, const ArchiveHeader& header, ArchiveNodeTable& nodes, uint64_t limit);
int ReadLegacyDirectory(FileAccessor& file, ArchiveNodeTable& nodes, uint64_t limit);
// Whether the file starts with one of the four signatures.
bool IsArchiveFile(FileAccessor& file);

// True only when every field was written in full.
bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header);
bool WriteBlockTable(FileAccessor& file, const ArchiveBlockTable& blocks);
bool WriteNodeTable(FileAccessor& file, const ArchiveNodeTable& nodes);

uint64_t ArchiveHeaderSize(const ArchiveHeader& header);
uint64_t BlockTableSize(const ArchiveBlockTable& blocks);
uint64_t NodeTableSize(const ArchiveNodeTable& nodes);
// kArchiveInvalidOffset when the directory is at the end and the total size cannot hold it (total size 0,
// or smaller than the directory).
uint64_t DirectoryOffset(const ArchiveHeader& header);
uint64_t DataOffset(const ArchiveHeader& header);
uint64_t StreamStartOffset(const ArchiveHeader& header);
