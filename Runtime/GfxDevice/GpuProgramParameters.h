// GpuProgramParameters: the parameter layout of one compiled GPU program (which named properties it reads and
// where each goes), filled once by the shader loader or a back end's reflection, then read-only. Preparation
// turns property values into the self-describing value buffer that back ends walk for every draw.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"

class GfxDevice;
class ShaderPropertyTable;
struct ShaderPropertyNameSet;
struct BuiltinShaderParamValues;

enum : uint8_t
{
    kValueParamMatrix = 1 << 0,
    kValueParamBackEndFlag = 1 << 1
};

enum ConstantBufferKind : int32_t
{
    kConstantBufferOrdinary = 0,
    kConstantBufferInstancing = 1, // name begins with "TolvoInstancing"
    kConstantBufferBuiltin = 2     // filled by the engine itself
};

enum : int32_t
{
    kBuiltinParameterSlotCount = 6,
    kBuiltinParameterExtraCount = 4,
    // Headers carry 16-bit indices and counts; layouts beyond these come from damaged data.
    kMaxValueParameterArraySize = 1023,
    kMaxParametersPerSection = 0x7FFF
};

struct ValueParameter
{
    FastPropertyName name;
    int32_t index; // register, uniform location or byte offset in its constant buffer
    int32_t arraySize; // 0 counts as 1
    int32_t type;
    uint8_t rows;
    uint8_t columns;
    uint8_t flags;

    int ElementCount() const { return arraySize == 0 ? 1 : arraySize; }
    // 4 (float), 16 (vector) or 64 (matrix) bytes per element.
    int ElementSize() const { return (flags & kValueParamMatrix) ? 64 : (columns == 1 ? 4 : 16); }
};

struct TextureParameter
{
    FastPropertyName name;
    int32_t index;
    int32_t samplerIndex;
    bool multisampled;
    int32_t dimension; // 1 accepts any dimension
};

struct UAVParameter
{
    FastPropertyName name;
    int32_t index;
    int32_t serializedIndex;
};

struct BufferBinding
{
    FastPropertyName name;
    int32_t index;
    int32_t backEndWords[2];
};

struct SamplerParameter
{
    uint32_t bindPoint;
    uint32_t sampler;
};

struct StructMember
{
    FastPropertyName name;
    int32_t index;
    int32_t type;
    uint8_t rows;
    uint8_t columns;
};

struct StructParameter
{
    FastPropertyName name;
    int32_t index;
    int32_t arraySize;
    int32_t structSize;
    dynamic_array<StructMember> members{kMemGfxDevice};
};

struct ConstantBuffer
{
    FastPropertyName name;
    dynamic_array<ValueParameter> members{kMemGfxDevice};
    dynamic_array<StructParameter> structs{kMemGfxDevice};
    int32_t size = 0; // bytes, a multiple of 16
    int32_t bindPoint = -1;
    int32_t kind = kConstantBufferOrdinary;
    int32_t floatCount = 0, vectorCount = 0, matrixCount = 0;
    int32_t loaderWord = 0;
};

struct BuiltinParameterSlot
{
    int32_t location = -1;
    uint16_t rows = 0;
    uint16_t columns = 0;
    int32_t constantBufferName = 0;
    int32_t constantBufferSize = 0;
    uint8_t flag = 0;
};

struct BuiltinParameterExtra
{
    int32_t location = -1;
    int32_t constantBufferName = 0;
    int32_t constantBufferSize = 0;
};

// The prepared value buffer: 32-bit aligned records appended by preparation (never cleared by it).
typedef dynamic_array<uint8_t> GpuProgramValueBuffer;

// Sections of the value buffer: a value section is {int16 parameter index, uint16 count} headers each followed
// by count elements, ended by {-1, 0}. The buffer section's records carry a 64-bit handle (two 32-bit words,
// low first) so a pointer-sized back-end handle or a plain id both fit.
struct GpuProgramValueHeader
{
    int16_t index;
    uint16_t count;
};
struct GpuProgramBufferRecord
{
    int32_t parameterIndex;
    uint32_t handleLow;
    uint32_t handleHigh;
};

// Where each value of a threaded device's prepared buffer came from, so it can be refreshed later.
struct ShaderParamPatch
{
    int32_t position;
    int32_t name;
    int32_t source;
    int32_t extra; // texture index for textures, else 0
    uint16_t samplerOrZero;
    uint16_t found;
    uint16_t written;
};

struct ShaderParamPatchList
{
    enum
    {
        kFloats,
        kVectors,
        kMatrices,
        kTextures,
        kBuffers,
        kListCount
    };
    dynamic_array<ShaderParamPatch> lists[kListCount];
    int32_t totals[kListCount] = {0, 0, 0, 0, 0};

    void Clear();
};

extern const char* const kGpuProgramParameterRefusedMessage; // "GpuProgramParameters: parameter '%s' ..."

class GpuProgramParameters
{
public:
    GpuProgramParameters();

    // The general value adder (reflection): flags bit 0 marks a matrix. False, with an error, when the
    // constant buffer or struct does not exist or the value would not fit in its constant buffer.
    bool AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rows,
                        int32_t columns, int32_t constantBuffer, int32_t structIndex, uint8_t flags,
                        ShaderPropertyNameSet* nameSet);
    bool AddVectorParamByDim(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension,
                             int32_t constantBuffer, int32_t structIndex, ShaderPropertyNameSet* nameSet);
    bool AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rows,
                        int32_t columns, int32_t constantBuffer, int32_t structIndex, ShaderPropertyNameSet* nameSet);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension,
                         ShaderPropertyNameSet* nameSet);
    void AddUAVParam(const char* name, int32_t index, int32_t serializedIndex, ShaderPropertyNameSet* nameSet);
    void AddBufferParam(const char* name, int32_t index, ShaderPropertyNameSet* nameSet, int32_t wordA,
                        int32_t wordB);
    void AddSampler(uint32_t bindPoint, uint32_t sampler) { m_Samplers.push_back(SamplerParameter{bindPoint, sampler}); }
    // The caller creates constant buffers (and their structs) before adding their members. Size is rounded
    // up to 16; the kind follows the name. Returns the buffer's index.
    int32_t AddConstantBuffer(const char* name, int32_t size);
    // False when the struct's elements do not fit in the constant buffer.
    bool AddStruct(int32_t constantBuffer, const char* name, int32_t index, int32_t arraySize, int32_t structSize);

    // Sorts the value lists by kind and counts them; once, after the last add.
    void FinalizeLayout();

    // Appends one program's values read from one table.
    void PrepareValues(const ShaderPropertyTable& table, GpuProgramValueBuffer& buffer) const;
    // Resolves every name through the local table, the global table, then the built-in values; records, when
    // asked, where each value not from the local table came from.
    void PrepareValuesWithGlobals(const ShaderPropertyTable& local, const ShaderPropertyTable& global,
                                  const BuiltinShaderParamValues* builtins, GpuProgramValueBuffer& buffer,
                                  int32_t baseOffset, ShaderParamPatchList* patches, bool* missingTexture) const;

    int32_t GetFloatCount() const { return m_FloatCount; }
    int32_t GetVectorCount() const { return m_VectorCount; }
    int32_t GetMatrixCount() const { return m_MatrixCount; }
    int32_t GetValueBufferSize() const { return m_ValueBufferSize; }
    const dynamic_array<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<UAVParameter>& GetUAVParams() const { return m_UAVParams; }
    const dynamic_array<BufferBinding>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<SamplerParameter>& GetSamplers() const { return m_Samplers; }
    dynamic_array<ConstantBuffer>& GetConstantBuffers() { return m_ConstantBuffers; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinParameterSlot& GetBuiltinSlot(int slot) const { return m_BuiltinSlots[slot]; }
    const BuiltinParameterExtra& GetBuiltinExtra(int slot, int i) const { return m_BuiltinExtras[slot][i]; }

private:
    bool AddValue(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rows, int32_t columns,
                  int32_t constantBuffer, int32_t structIndex, uint8_t flags, uint8_t slotFlag, bool checkSlots,
                  ShaderPropertyNameSet* nameSet);

    int32_t m_FloatCount = 0, m_VectorCount = 0, m_MatrixCount = 0;
    int32_t m_ValueBufferSize = 0;
    dynamic_array<ValueParameter> m_ValueParams{kMemGfxDevice};
    dynamic_array<TextureParameter> m_TextureParams{kMemGfxDevice};
    dynamic_array<UAVParameter> m_UAVParams{kMemGfxDevice};
    dynamic_array<BufferBinding> m_BufferParams{kMemGfxDevice};
    dynamic_array<SamplerParameter> m_Samplers{kMemGfxDevice};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemGfxDevice};
    dynamic_array<int32_t> m_ImageBindings{kMemGfxDevice}; // {name, location} pairs of the OpenGL back end
    dynamic_array<int32_t> m_BackEndReserved{kMemGfxDevice};
    BuiltinParameterSlot m_BuiltinSlots[kBuiltinParameterSlotCount];
    BuiltinParameterExtra m_BuiltinExtras[kBuiltinParameterSlotCount][kBuiltinParameterExtraCount];
};

// Owners of a layout (back-end programs) get a new empty one through this.
struct GpuProgramParametersOwner
{
    GpuProgramParameters* parameters = nullptr;
};
GpuProgramParameters* CreateGpuProgramParameters(GpuProgramParametersOwner& owner);

// The texture binding a texture value makes for a sampler: multisample mismatches are reported and disable
// the binding (texture 0).
void TextureBindingForValue(const struct TexturePropertyValue& value, FastPropertyName name, int32_t textureIndex,
                            int32_t samplerIndex, bool multisampled, GfxTextureParam& out);
extern const char* const kMultisampledTextureToPlainSamplerMessage;
extern const char* const kPlainTextureToMultisampledSamplerMessage;

// Readers of the value buffer's texture and sampler sections for the back ends: hand the records to the
// device and return the position after the section.
const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int32_t shaderStage);
const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int32_t shaderStage);

// A program with nothing to run.
class EmptyGpuProgram : public GpuProgram
{
};

enum : int32_t
{
    kGpuProgramTypeFirstGLSL = 2,
    kGpuProgramTypeLastGLSL = 8,
    kGpuProgramTypeSPIRV = 25,
    // Vulkan program data needs more than its header to describe a program.
    kVulkanProgramMinimumDataSize = 44
};
extern const char* const kGpuProgramTypeUnrecognisedMessage;

// What CreateGpuProgram's program data points at: the serialized program bytes and their length.
struct GpuProgramSource
{
    const uint8_t* bytes;
    uint32_t size;
};

// Whether the shader loader should skip programs of this type on the current device.
bool IsGpuProgramTypeUnsupported(int32_t programType);
bool IsGpuProgramTypeUnsupportedOn(int32_t programType, int32_t renderer, uint32_t glslProgramTypeMask);
