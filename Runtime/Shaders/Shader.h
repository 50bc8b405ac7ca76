// `Shader`: a shader asset.
// So far its class record and the program data of the running platform, unpacked by the read path.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderProgramData.h"

class Shader : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Shader, NamedObject)

    Shader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_ProgramData(kMemShader) {}

    static void RegisterClass(const char* module);

    // The read path's last step: keeps only the running platform's entry of the stored program-data table.
    ShaderBlobUnpackResult UnpackProgramData(const dynamic_array<uint32_t>& platforms,
                                             const dynamic_array<uint32_t>& offsets,
                                             const dynamic_array<uint32_t>& compressedLengths,
                                             const dynamic_array<uint32_t>& decompressedLengths,
                                             const dynamic_array<uint8_t>& compressedBlob)
    {
        return UnpackShaderProgramData(platforms, offsets, compressedLengths, decompressedLengths, compressedBlob,
                                       m_ProgramData);
    }
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }

private:
    dynamic_array<uint8_t> m_ProgramData;
};
