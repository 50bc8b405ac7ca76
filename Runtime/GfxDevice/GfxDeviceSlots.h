// The device interface as data: one row per virtual operation of GfxDevice, in slot order (slots 0 and 1 are
// the destructors). The class's virtuals, the null device's defaults, the recording test device, command names
// for logs and the threaded client and worker are all expanded from these rows, so a slot is written once.
//
//   X(slot, command, route, base, value, Result, Name, (parameters), (arguments))
//
// command: the threaded stream's command id (0: the slot never travels as a command).
// route:   how the threaded client treats the slot: CLIENT answers or runs it on the client (from its copies of
//          the state, or directly where the call is thread-safe), QUEUE writes a command, COMMIT writes a command
//          and commits the stream, SYNC writes a command and waits for the worker's answer.
// base:    the GfxDevice base behaviour: PURE (every back end implements it), EMPTY (a hook that does nothing),
//          RET (returns value), CUSTOM (implemented in GfxDevice.cpp).
// Arguments travel in the stream by the encoding of their C++ type (GfxCommandArgument in the threaded device):
// integers, enumerations and ids one 32-bit word, flags one word whose first byte counts, floats one word,
// matrices 16 floats, rectangles four words, pointers and handles one pointer-sized word, fixed records copied
// whole, arrays as a count given earlier in the row followed by the elements.
#pragma once

#include <cstdint>

// clang-format off
#define TOLVO_GFX_DEVICE_SLOT_LIST(X) \
    /* Lifetime, state and jobs */ \
    X(2, 10001, QUEUE, CUSTOM, , void, InvalidateState, (), ()) \
    X(3, 0, CLIENT, CUSTOM, , void, BeforePluginRender, (), ()) \
    X(4, 0, CLIENT, CUSTOM, , void, AfterPluginRender, (), ()) \
    X(5, 0, CLIENT, RET, 0, int32_t, GetDeviceContextKind, (), ()) \
    X(6, 0, CLIENT, CUSTOM, , void, SetActiveTier, (int32_t tier), (tier)) \
    X(7, 10002, QUEUE, CUSTOM, , void, SetMaxQueuedFrames, (int32_t count), (count)) \
    X(8, 10003, COMMIT, PURE, , void, Clear, (uint32_t clearFlags, const float* color, float depth, int32_t stencil), (clearFlags, color, depth, stencil)) \
    X(9, 10006, QUEUE, CUSTOM, , void, SetInvertProjectionMatrix, (bool invert), (invert)) \
    X(10, 10007, QUEUE, EMPTY, , void, RenderTargetBarrier, (), ()) \
    X(11, 0, CLIENT, CUSTOM, , int32_t, GetGraphicsJobWorkerCount, (), ()) \
    X(12, 0, CLIENT, RET, 128, int32_t, GetMaxGraphicsJobs, (), ()) \
    /* Fixed-function state objects */ \
    X(13, 10008, COMMIT, PURE, , const DeviceBlendState*, CreateBlendState, (const GfxBlendState& state), (state)) \
    X(14, 10011, COMMIT, PURE, , const DeviceRasterState*, CreateRasterState, (const GfxRasterState& state), (state)) \
    X(15, 10009, COMMIT, PURE, , const DeviceDepthState*, CreateDepthState, (const GfxDepthState& state), (state)) \
    X(16, 10010, COMMIT, PURE, , const DeviceStencilState*, CreateStencilState, (const GfxStencilState& state), (state)) \
    X(17, 10012, QUEUE, PURE, , void, SetBlendState, (const DeviceBlendState* state), (state)) \
    X(18, 10015, QUEUE, PURE, , void, SetRasterState, (const DeviceRasterState* state), (state)) \
    X(19, 10013, QUEUE, PURE, , void, SetDepthState, (const DeviceDepthState* state), (state)) \
    X(20, 10014, QUEUE, PURE, , void, SetStencilState, (const DeviceStencilState* state, int32_t stencilRef), (state, stencilRef)) \
    X(21, 0, CLIENT, CUSTOM, , void, SetStencilRefWithoutState, (int32_t stencilRef), (stencilRef)) \
    X(22, 10016, QUEUE, PURE, , void, SetSRGBWrite, (bool enable), (enable)) \
    X(23, 0, CLIENT, PURE, , bool, GetSRGBWrite, (), ()) \
    X(24, 10004, QUEUE, PURE, , void, SetInvertCulling, (bool invert), (invert)) \
    X(25, 10005, QUEUE, PURE, , void, SetForceCullMode, (int32_t cullMode), (cullMode)) \
    X(26, 10117, QUEUE, PURE, , void, SetWireframe, (bool wireframe), (wireframe)) \
    X(27, 0, CLIENT, PURE, , bool, GetWireframe, (), ()) \
    /* Transforms, stereo and matrices */ \
    X(28, 0, CLIENT, CUSTOM, , void, SetWorldMatrixAndType, (const Matrix4x4f& matrix, uint32_t transformType), (matrix, transformType)) \
    X(29, 10017, QUEUE, CUSTOM, , void, SetWorldMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(30, 10018, QUEUE, CUSTOM, , void, SetViewMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(31, 10019, QUEUE, CUSTOM, , void, SetProjectionMatrix, (const Matrix4x4f& matrix), (matrix)) \
    X(32, 10020, QUEUE, CUSTOM, , void, UpdateViewProjectionMatrix, (), ()) \
    X(33, 0, CLIENT, CUSTOM, , void, CalculateStereoViewProjection, (int32_t eye), (eye)) \
    X(34, 0, CLIENT, CUSTOM, , void, SetStereoMatrix, (int32_t eye, int32_t kind, const Matrix4x4f& matrix), (eye, kind, matrix)) \
    X(35, 0, CLIENT, CUSTOM, , void, GetStereoMatrix, (int32_t eye, int32_t kind, Matrix4x4f& out), (eye, kind, out)) \
    X(36, 0, CLIENT, CUSTOM, , void, SetStereoViewport, (int32_t eye, const RectInt& rect), (eye, rect)) \
    X(37, 0, CLIENT, CUSTOM, , void, SetStereoScissorRects, (const RectInt* rects), (rects)) \
    X(38, 0, CLIENT, EMPTY, , void, ReservedStereoHook, (), ()) \
    X(39, 0, CLIENT, CUSTOM, , void, SetActiveStereoEye, (int32_t eyeSelector), (eyeSelector)) \
    X(40, 0, CLIENT, CUSTOM, , void, SaveStereoConstants, (), ()) \
    X(41, 0, CLIENT, CUSTOM, , void, RestoreStereoConstants, (), ()) \
    X(42, 0, CLIENT, CUSTOM, , const Matrix4x4f&, GetWorldViewMatrix, (), ()) \
    X(43, 0, CLIENT, CUSTOM, , const Matrix4x4f&, GetWorldMatrix, (), ()) \
    X(44, 0, CLIENT, CUSTOM, , const Matrix4x4f&, GetViewMatrix, (), ()) \
    X(45, 0, CLIENT, CUSTOM, , const Matrix4x4f&, GetProjectionMatrix, (), ()) \
    X(46, 0, CLIENT, CUSTOM, , const Matrix4x4f*, GetBuiltinMatrixParams, (), ()) \
    X(47, 0, CLIENT, CUSTOM, , void, CalculateDeviceProjectionMatrix, (Matrix4x4f& matrix, bool openGLConventions, bool invertY), (matrix, openGLConventions, invertY)) \
    X(48, 10026, QUEUE, PURE, , void, SetOddNegativeScale, (bool odd), (odd)) \
    /* Viewport, scissor, textures and programs */ \
    X(49, 10027, QUEUE, PURE, , void, SetViewport, (const RectInt& rect), (rect)) \
    X(50, 0, CLIENT, PURE, , RectInt, GetViewport, (), ()) \
    X(51, 0, CLIENT, CUSTOM, , RectInt, GetViewportForRendering, (), ()) \
    X(52, 10030, QUEUE, PURE, , void, SetScissorRect, (const RectInt& rect), (rect)) \
    X(53, 10031, QUEUE, PURE, , void, DisableScissor, (), ()) \
    X(54, 0, CLIENT, PURE, , bool, IsScissorEnabled, (), ()) \
    X(55, 0, CLIENT, PURE, , RectInt, GetScissorRect, (), ()) \
    X(56, 10032, QUEUE, PURE, , void, SetTextures, (int32_t shaderStage, int32_t count, const GfxTextureParam* textures), (shaderStage, count, textures)) \
    X(57, 0, CLIENT, EMPTY, , void, SetSamplers, (int32_t shaderStage, int32_t count, const void* samplers), (shaderStage, count, samplers)) \
    X(58, 10034, COMMIT, PURE, , void, SetTextureSettings, (TextureID texture, const GfxTextureSettings& settings), (texture, settings)) \
    X(59, 10035, QUEUE, PURE, , void, ApplyShaderProperties, (const ShaderPropertyTable& properties), (properties)) \
    X(60, 10036, QUEUE, CUSTOM, , void, ApplySharedShaderProperties, (ShaderPropertyTable* properties), (properties)) \
    X(61, 10195, COMMIT, CUSTOM, , GpuProgram*, CreateGpuProgram, (int32_t programType, const void* programData, GpuProgramParameters* outParameters), (programType, programData, outParameters)) \
    X(62, 10037, COMMIT, PURE, , void, SetShadersMainThread, (const GfxShaderPrograms* programs, const ShaderPropertyTable* properties), (programs, properties)) \
    X(63, 0, CLIENT, PURE, , bool, IsShaderActive, (int32_t shaderStage), (shaderStage)) \
    X(64, 10038, QUEUE, PURE, , void, DestroySubProgram, (RuntimeSubProgram* subProgram), (subProgram)) \
    X(65, 10184, QUEUE, CUSTOM, , void, DestroyGpuProgram, (GpuProgram* program), (program)) \
    X(66, 10039, COMMIT, EMPTY, , void, UpdateConstantBuffer, (int32_t bufferId, uint32_t size, const void* data), (bufferId, size, data)) \
    X(67, 10040, QUEUE, EMPTY, , void, SetConstantBufferSlots, (const uint64_t* oldIds, const uint64_t* newIds, int32_t count, int32_t lastCount), (oldIds, newIds, count, lastCount)) \
    X(68, 0, CLIENT, CUSTOM, , void, AllocateConstantBufferData, (void** outBlocks, const uint32_t* sizes, int32_t count), (outBlocks, sizes, count)) \
    X(69, 10041, QUEUE, CUSTOM, , void, UpdateConstantBuffersAfterJob, (JobFence& fence, void** blocks, const uint64_t* bufferIds, const uint32_t* sizes, int32_t count), (fence, blocks, bufferIds, sizes, count)) \
    /* Buffers, draws, geometry jobs, batching and shared data */ \
    X(70, 10119, COMMIT, PURE, , GfxBuffer*, CreateBuffer, (const GfxBufferDesc& desc, const void* initialData, uint32_t flags), (desc, initialData, flags)) \
    X(71, 10121, COMMIT, PURE, , void, UpdateBuffer, (GfxBuffer* buffer, const void* data, uint32_t flags), (buffer, data, flags)) \
    X(72, 0, CLIENT, PURE, , void*, BeginBufferWrite, (GfxBuffer* buffer, uint32_t offset, uint32_t size), (buffer, offset, size)) \
    X(73, 10122, QUEUE, PURE, , void, EndBufferWrite, (GfxBuffer* buffer, uint32_t bytesWritten), (buffer, bytesWritten)) \
    X(74, 10120, COMMIT, PURE, , void, DeleteBuffer, (GfxBuffer* buffer), (buffer)) \
    X(75, 0, CLIENT, RET, nullptr, VertexDeclaration*, GetVertexDeclaration, (const VertexChannelsInfo* channels), (channels)) \
    X(76, 0, CLIENT, CUSTOM, , GfxDefaultVertexBuffer, GetDefaultVertexBuffer, (int32_t kind, int32_t vertexCount), (kind, vertexCount)) \
    X(77, 10124, COMMIT, EMPTY, , void, DrawBuffers, (GfxBuffer* indexBuffer, int32_t indexFormat, const GfxVertexStream* streams, int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration), (indexBuffer, indexFormat, streams, streamCount, ranges, rangeCount, declaration)) \
    X(78, 10125, COMMIT, EMPTY, , void, DrawBuffersIndirect, (GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount, VertexDeclaration* declaration, int32_t topology, GfxBuffer* arguments, uint32_t offset), (indexBuffer, streams, streamCount, declaration, topology, arguments, offset)) \
    X(79, 10045, COMMIT, CUSTOM, , void, ScheduleGeometryJobs, (GeometryJobFunc function, const GeometryJobData* jobs, int32_t count), (function, jobs, count)) \
    X(80, 10046, COMMIT, CUSTOM, , void, ScheduleDynamicGeometryJobs, (GeometryJobFunc function, GeometryJobCombineFunc combine, const DynamicGeometryJobData* jobs, int32_t count, bool uploadFlag), (function, combine, jobs, count, uploadFlag)) \
    X(81, 10047, COMMIT, CUSTOM, , void, ScheduleGeometryJobsShared, (void* jobData, GeometrySharedJobFunc function, GeometryJobCompletionFunc completion, SharedGeometryJobData* records, int32_t count, int32_t topology, DynamicVertexBufferChunk* chunk), (jobData, function, completion, records, count, topology, chunk)) \
    X(82, 10044, QUEUE, CUSTOM, , void, EndGeometryJob, (uint32_t jobHandle), (jobHandle)) \
    X(83, 10043, COMMIT, CUSTOM, , void, EndAllGeometryJobs, (), ()) \
    X(84, 0, CLIENT, CUSTOM, , void, WaitOnJobFences, (), ()) \
    X(85, 10049, QUEUE, CUSTOM, , void, BeginDynamicBatching, (uint32_t sourceChannels, uint32_t backEndWord, uint32_t vertexStride, uint32_t drawChannels, uint32_t vertexCount, uint32_t indexCount, int32_t topology), (sourceChannels, backEndWord, vertexStride, drawChannels, vertexCount, indexCount, topology)) \
    X(86, 10050, COMMIT, CUSTOM, , void, DynamicBatchMesh, (const Matrix4x4f& matrix, const DynamicBatchVertexData& vertices, const uint16_t* indices, uint32_t indexCount), (matrix, vertices, indices, indexCount)) \
    X(87, 10051, COMMIT, CUSTOM, , void, EndDynamicBatching, (uint32_t transformType), (transformType)) \
    X(88, 10052, QUEUE, CUSTOM, , void, CountSetPassCall, (), ()) \
    X(89, 10053, QUEUE, EMPTY, , void, ReleaseSharedMeshData, (SharedMeshData* data), (data)) \
    X(90, 10054, QUEUE, EMPTY, , void, ReleaseSharedTextureData, (SharedTextureData* data), (data)) \
    X(91, 10055, QUEUE, CUSTOM, , void, ReleaseRefCountedResource, (GfxRefCountedObject* object), (object)) \
    X(92, 10056, COMMIT, RET, nullptr, GPUSkinningInfo*, CreateGPUSkinningInfo, (), ()) \
    X(93, 10057, COMMIT, EMPTY, , void, DeleteGPUSkinningInfo, (GPUSkinningInfo* info), (info)) \
    X(94, 10058, COMMIT, EMPTY, , void, SkinOnGPU, (GPUSkinningInfo* info, const void* skinData), (info, skinData)) \
    X(95, 10059, COMMIT, EMPTY, , void, UpdateSkinSourceData, (GPUSkinningInfo* info, const void* vertexData, const void* boneWeights, int32_t vertexCount, uint32_t flags), (info, vertexData, boneWeights, vertexCount, flags)) \
    X(96, 0, CLIENT, CUSTOM, , void, SkinMeshOnGPUCompute, (const GfxSkinComputeParameters& parameters), (parameters)) \
    X(97, 10060, COMMIT, CUSTOM, , void, UpdateSkinBonePoses, (GfxBuffer* boneBuffer, SkinningPoseData* poses), (boneBuffer, poses)) \
    /* Render surfaces and render targets */ \
    X(98, 0, CLIENT, CUSTOM, , RenderSurfaceHandle, CreateRenderColorSurface, (TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, int32_t dimension, int32_t format, uint32_t flags), (texture, width, height, samples, depth, dimension, format, flags)) \
    X(99, 0, CLIENT, CUSTOM, , RenderSurfaceHandle, CreateRenderDepthSurface, (TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, int32_t dimension, int32_t format, uint32_t flags), (texture, width, height, samples, depth, dimension, format, flags)) \
    X(100, 0, CLIENT, CUSTOM, , void, DestroyRenderSurface, (RenderSurfaceHandle& surface), (surface)) \
    X(101, 10073, QUEUE, PURE, , void, ResolveColorSurface, (RenderSurfaceHandle source, RenderSurfaceHandle destination), (source, destination)) \
    X(102, 10074, QUEUE, EMPTY, , void, ResolveDepthIntoTexture, (RenderSurfaceHandle source, RenderSurfaceHandle destination), (source, destination)) \
    X(103, 10071, QUEUE, PURE, , void, DiscardContents, (RenderSurfaceHandle& surface), (surface)) \
    X(104, 0, CLIENT, EMPTY, , void, ReservedSurfaceHook, (), ()) \
    X(105, 0, CLIENT, EMPTY, , void, MarkRestoreExpected, (RenderSurfaceHandle surface), (surface)) \
    X(106, 0, CLIENT, PURE, , RenderSurfaceHandle, GetActiveRenderColorSurface, (int32_t index), (index)) \
    X(107, 0, CLIENT, PURE, , RenderSurfaceHandle, GetActiveRenderDepthSurface, (), ()) \
    X(108, 0, CLIENT, PURE, , int32_t, GetActiveRenderTargetCount, (), ()) \
    X(109, 0, CLIENT, CUSTOM, , int32_t, GetActiveRenderColorSurfaces, (RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth), (outColor, outDepth)) \
    X(110, 0, CLIENT, CUSTOM, , int32_t, GetActiveRenderTargetWidth, (), ()) \
    X(111, 0, CLIENT, CUSTOM, , int32_t, GetActiveRenderTargetHeight, (), ()) \
    X(112, 0, CLIENT, CUSTOM, , bool, IsActiveRenderTargetBackBuffer, (), ()) \
    X(113, 0, CLIENT, CUSTOM, , RenderSurfaceHandle, GetBackBufferColorSurface, (), ()) \
    X(114, 0, CLIENT, CUSTOM, , RenderSurfaceHandle, GetBackBufferDepthSurface, (), ()) \
    X(115, 10075, COMMIT, CUSTOM, , void, SetBackBufferColorDepthSurface, (RenderSurfaceHandle color, RenderSurfaceHandle depth), (color, depth)) \
    X(116, 10070, QUEUE, EMPTY, , void, SetDynamicResolutionScale, (const void* scaleEntry), (scaleEntry)) \
    X(117, 0, CLIENT, PURE, , uint32_t, GetRenderSurfaceStructSize, (bool color), (color)) \
    X(118, 10139, QUEUE, CUSTOM, , RenderSurfaceBase*, AllocRenderSurface, (bool color), (color)) \
    X(119, 10141, QUEUE, CUSTOM, , void, DeallocRenderSurface, (RenderSurfaceBase* surface), (surface)) \
    X(120, 10061, QUEUE, PURE, , bool, CreateColorSurfacePlatform, (RenderSurfaceBase* surface, int32_t format), (surface, format)) \
    X(121, 10062, QUEUE, PURE, , bool, CreateDepthSurfacePlatform, (RenderSurfaceBase* surface, int32_t format), (surface, format)) \
    X(122, 10063, QUEUE, EMPTY, , void, ReleaseTempColorSurface, (RenderSurfaceBase* surface, bool flag), (surface, flag)) \
    X(123, 10064, QUEUE, EMPTY, , void, ReleaseTempDepthSurface, (RenderSurfaceBase* surface, bool flag), (surface, flag)) \
    X(124, 10065, QUEUE, EMPTY, , void, AcquireTempColorSurface, (RenderSurfaceBase* surface, bool flag), (surface, flag)) \
    X(125, 10066, QUEUE, EMPTY, , void, AcquireTempDepthSurface, (RenderSurfaceBase* surface, bool stencil), (surface, stencil)) \
    X(126, 10067, QUEUE, EMPTY, , void, CopyRenderSurfaceHook, (RenderSurfaceBase* surface, int32_t source, int32_t destination), (surface, source, destination)) \
    X(127, 10069, QUEUE, PURE, , void, DestroyRenderSurfacePlatform, (RenderSurfaceBase* surface), (surface)) \
    X(128, 10140, QUEUE, CUSTOM, , void, CopyRenderSurfaceDesc, (RenderSurfaceBase* destination, const RenderSurfaceBase* source), (destination, source)) \
    X(129, 10068, QUEUE, EMPTY, , void, ResolveRenderSurfaceMips, (RenderSurfaceBase* surface, TextureID previous), (surface, previous)) \
    X(130, 0, CLIENT, CUSTOM, , bool, IsRenderTargetSizeSupported, (int32_t width, int32_t height), (width, height)) \
    X(131, 10076, QUEUE, EMPTY, , void, SetRenderSurfaceFlags, (RenderSurfaceBase* surface, uint32_t flags), (surface, flags)) \
    /* Textures */ \
    X(132, 0, CLIENT, CUSTOM, , TextureID, CreateTextureID, (), ()) \
    X(133, 0, CLIENT, EMPTY, , void, FreeTextureID, (TextureID texture), (texture)) \
    X(134, 10078, COMMIT, CUSTOM, , void, RegisterNativeTexture, (TextureID texture, intptr_t nativeHandle), (texture, nativeHandle)) \
    X(135, 10079, COMMIT, CUSTOM, , void, UnregisterNativeTexture, (TextureID texture), (texture)) \
    X(136, 10080, COMMIT, PURE, , void, UploadTexture2D, (TextureID texture, int32_t dimension, const void* data, uint32_t size, int32_t width, int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage), (texture, dimension, data, size, width, height, format, mipCount, uploadFlags, usage)) \
    X(137, 10081, COMMIT, PURE, , void, UploadTextureSubData2D, (TextureID texture, const void* data, uint32_t size, int32_t mip, int32_t x, int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace), (texture, data, size, mip, x, y, width, height, format, colorSpace)) \
    X(138, 10082, COMMIT, PURE, , void, UploadTextureCube, (TextureID texture, const void* data, uint32_t size, uint32_t faceSize, int32_t width, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace), (texture, data, size, faceSize, width, format, mipCount, uploadFlags, colorSpace)) \
    X(139, 10083, COMMIT, PURE, , void, UploadTexture3D, (TextureID texture, const void* data, uint32_t size, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags), (texture, data, size, width, height, depth, format, mipCount, uploadFlags)) \
    X(140, 10086, QUEUE, PURE, , void, DeleteTexture, (TextureID texture), (texture)) \
    X(141, 10084, COMMIT, EMPTY, , void, UploadTexture2DArray, (TextureID texture, const void* data, uint32_t elementSize, int32_t width, int32_t height, int32_t elementCount, int32_t format, int32_t mipCount, uint32_t uploadFlags), (texture, data, elementSize, width, height, elementCount, format, mipCount, uploadFlags)) \
    X(142, 10085, COMMIT, EMPTY, , void, UploadTextureCubeArray, (TextureID texture, const void* data, uint32_t faceSize, int32_t width, int32_t cubeCount, int32_t format, int32_t mipCount, uint32_t uploadFlags), (texture, data, faceSize, width, cubeCount, format, mipCount, uploadFlags)) \
    X(143, 10077, QUEUE, EMPTY, , void, GenerateMips, (TextureID texture), (texture)) \
    X(144, 10089, QUEUE, EMPTY, , void, CopyTexture, (TextureID source, TextureID destination), (source, destination)) \
    X(145, 10090, QUEUE, EMPTY, , void, CopyTextureSlice, (TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement, int32_t destinationMip), (source, sourceElement, sourceMip, destination, destinationElement, destinationMip)) \
    X(146, 10091, QUEUE, EMPTY, , void, CopyTextureRegion, (TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y, int32_t width, int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY), (source, sourceElement, sourceMip, x, y, width, height, destination, destinationElement, destinationMip, destinationX, destinationY)) \
    X(147, 10087, SYNC, RET, GfxTileSize(), GfxTileSize, CreateSparseTexture, (TextureID texture, int32_t width, int32_t height, int32_t format, int32_t mipCount), (texture, width, height, format, mipCount)) \
    X(148, 10088, QUEUE, EMPTY, , void, UploadSparseTextureTile, (TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const void* data, uint32_t size), (texture, tileX, tileY, mip, data, size)) \
    X(149, 0, CLIENT, PURE, , void, ReservedTextureOperation, (), ()) \
    X(150, 0, CLIENT, EMPTY, , void, WaitOnGraphicsJobsHook, (), ()) \
    /* Frame, context ownership and immediate mode */ \
    X(151, 10092, QUEUE, PURE, , void, BeginFrame, (), ()) \
    X(152, 10093, QUEUE, PURE, , void, EndFrame, (), ()) \
    X(153, 10094, COMMIT, PURE, , void, PresentFrame, (), ()) \
    X(154, 10094, COMMIT, CUSTOM, , void, PresentFrameWithArgument, (int32_t argument), (argument)) \
    X(155, 10128, COMMIT, CUSTOM, , void, AdvanceDynamicBuffersFrame, (int32_t frameNumber), (frameNumber)) \
    X(156, 0, CLIENT, RET, true, bool, IsValidState, (), ()) \
    X(157, 0, CLIENT, RET, true, bool, HandleInvalidState, (), ()) \
    X(158, 10096, COMMIT, EMPTY, , void, Flush, (), ()) \
    X(159, 10097, SYNC, PURE, , void, FinishRendering, (), ()) \
    X(160, 0, CLIENT, RET, 0, int32_t, ReservedFrameQueryA, (), ()) \
    X(161, 0, CLIENT, RET, 0, int32_t, ReservedFrameQueryB, (), ()) \
    X(162, 0, CLIENT, EMPTY, , void, ReservedFrameHook, (), ()) \
    X(163, 10143, SYNC, EMPTY, , void, AcquireContextOwnership, (), ()) \
    X(164, 10142, SYNC, EMPTY, , void, ReleaseContextOwnership, (), ()) \
    X(165, 10099, COMMIT, CUSTOM, , void, ImmediateVertex, (float x, float y, float z), (x, y, z)) \
    X(166, 10100, QUEUE, CUSTOM, , void, ImmediateNormal, (float x, float y, float z), (x, y, z)) \
    X(167, 10101, QUEUE, CUSTOM, , void, ImmediateColor, (float r, float g, float b, float a), (r, g, b, a)) \
    X(168, 10102, QUEUE, CUSTOM, , void, ImmediateTexCoordAll, (float x, float y, float z), (x, y, z)) \
    X(169, 10103, QUEUE, CUSTOM, , void, ImmediateTexCoord, (int32_t unit, float x, float y, float z), (unit, x, y, z)) \
    X(170, 10104, COMMIT, CUSTOM, , void, ImmediateBegin, (GfxPrimitiveType type, int32_t pass), (type, pass)) \
    X(171, 10105, COMMIT, CUSTOM, , void, ImmediateEnd, (), ()) \
    X(172, 0, CLIENT, RET, 0, int32_t, ReservedImmediateQueryA, (), ()) \
    X(173, 0, CLIENT, RET, 0, int32_t, ReservedImmediateQueryB, (), ()) \
    /* Readback, draw hooks, statistics, debugging and plug-ins */ \
    X(174, 10106, SYNC, PURE, , bool, CaptureScreenshot, (int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32), (left, bottom, width, height, rgba32)) \
    X(175, 10107, SYNC, PURE, , bool, ReadbackImage, (ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destinationX, int32_t destinationY), (image, left, bottom, width, height, destinationX, destinationY)) \
    X(176, 10108, COMMIT, PURE, , void, GrabIntoRenderTexture, (RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height), (color, depth, x, y, width, height)) \
    X(177, 0, CLIENT, PURE, , void, BeforeDrawCall, (), ()) \
    X(178, 0, CLIENT, EMPTY, , void, AfterDrawCall, (), ()) \
    X(179, 10109, SYNC, EMPTY, , void, SetActiveContext, (void* context), (context)) \
    X(180, 10110, QUEUE, CUSTOM, , void, ResetFrameStats, (), ()) \
    X(181, 10111, QUEUE, CUSTOM, , void, BeginFrameStats, (), ()) \
    X(182, 10112, QUEUE, CUSTOM, , void, EndFrameStats, (), ()) \
    X(183, 10113, QUEUE, CUSTOM, , void, SaveFrameStats, (), ()) \
    X(184, 10114, QUEUE, CUSTOM, , void, RestoreFrameStats, (), ()) \
    X(185, 10115, QUEUE, EMPTY, , void, SynchronizeFrameStats, (), ()) \
    X(186, 10116, QUEUE, CUSTOM, , void, SetGlobalDepthBias, (float bias, float slopeBias), (bias, slopeBias)) \
    X(187, 0, CLIENT, CUSTOM, , void, GetGlobalDepthBias, (float& bias, float& slopeBias), (bias, slopeBias)) \
    X(188, 0, CLIENT, EMPTY, , void, ReservedStateHookA, (), ()) \
    X(189, 0, CLIENT, EMPTY, , void, ReservedStateHookB, (), ()) \
    X(190, 0, CLIENT, EMPTY, , void, ReservedStateHookC, (), ()) \
    X(191, 0, CLIENT, RET, nullptr, GfxTimerQuery*, CreateTimerQuery, (), ()) \
    X(192, 0, CLIENT, EMPTY, , void, DeleteTimerQuery, (GfxTimerQuery* query), (query)) \
    X(193, 0, CLIENT, EMPTY, , void, BeginTimerQueries, (), ()) \
    X(194, 0, CLIENT, EMPTY, , void, EndTimerQueries, (), ()) \
    X(195, 0, CLIENT, RET, 0, int32_t, ReservedTimerQuery, (), ()) \
    X(196, 10196, QUEUE, EMPTY, , void, SetTextureName, (TextureID texture, const char* name), (texture, name)) \
    X(197, 10197, QUEUE, EMPTY, , void, SetRenderSurfaceName, (RenderSurfaceBase* surface, const char* name), (surface, name)) \
    X(198, 10198, QUEUE, EMPTY, , void, SetBufferName, (GfxBuffer* buffer, const char* name), (buffer, name)) \
    X(199, 10199, QUEUE, EMPTY, , void, SetGpuProgramName, (GpuProgram* program, const char* name), (program, name)) \
    X(200, 10200, QUEUE, EMPTY, , void, SetComputeProgramName, (GfxComputeProgram* program, const char* name), (program, name)) \
    X(201, 0, CLIENT, RET, 0, int32_t, GetDefaultRenderTextureFormat, (), ()) \
    X(202, 0, CLIENT, RET, 2, int32_t, GetDefaultHDRRenderTextureFormat, (), ()) \
    X(203, 0, CLIENT, RET, nullptr, void*, GetNativeGfxDevice, (), ()) \
    X(204, 0, CLIENT, RET, nullptr, void*, GetNativeTexturePointer, (TextureID texture), (texture)) \
    X(205, 0, CLIENT, RET, nullptr, void*, GetNativeBufferPointer, (GfxBuffer* buffer), (buffer)) \
    X(206, 0, CLIENT, CUSTOM, , void*, GetNativeRenderSurfacePointer, (RenderSurfaceHandle surface), (surface)) \
    X(207, 10156, COMMIT, CUSTOM, , void, IssuePluginEventAndData, (GfxPluginEventAndDataFunc callback, int32_t eventId, void* data), (callback, eventId, data)) \
    X(208, 10155, COMMIT, CUSTOM, , void, IssuePluginCustomBlit, (GfxPluginEventAndDataFunc callback, void* parameters), (callback, parameters)) \
    X(209, 10154, COMMIT, EMPTY, , void, IssuePluginCustomTextureUpdate, (GfxPluginEventAndDataFunc callback, void* parameters), (callback, parameters)) \
    X(210, 10153, QUEUE, CUSTOM, , void, IssuePluginEvent, (int32_t eventId), (eventId)) \
    X(211, 10157, QUEUE, CUSTOM, , void, IssuePluginEventCallback, (GfxPluginEventFunc callback, int32_t eventId), (callback, eventId)) \
    /* Compute, random-write targets, readback and procedural draws */ \
    X(212, 0, CLIENT, CUSTOM, , uint32_t, CreateBufferID, (), ()) \
    X(213, 0, CLIENT, EMPTY, , void, FreeBufferID, (uint32_t id), (id)) \
    X(214, 10158, COMMIT, EMPTY, , void, SetComputeBufferData, (GfxBuffer* buffer, const void* data, uint32_t size, uint32_t offset), (buffer, data, size, offset)) \
    X(215, 10159, SYNC, EMPTY, , void, GetComputeBufferData, (GfxBuffer* buffer, void* destination, uint32_t size, uint32_t offset), (buffer, destination, size, offset)) \
    X(216, 10160, QUEUE, EMPTY, , void, SetComputeBufferCounterValue, (GfxBuffer* buffer, uint32_t value), (buffer, value)) \
    X(217, 10161, QUEUE, EMPTY, , void, CopyComputeBufferCount, (GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset), (source, destination, destinationOffset)) \
    X(218, 10162, COMMIT, CUSTOM, , AsyncReadbackData*, CreateAsyncReadbackData, (), ()) \
    X(219, 10163, COMMIT, CUSTOM, , void, DeleteAsyncReadbackData, (AsyncReadbackData* data), (data)) \
    X(220, 10164, COMMIT, CUSTOM, , void, RequestAsyncReadbackData, (AsyncReadbackData* data, const void* request), (data, request)) \
    X(221, 10165, QUEUE, EMPTY, , void, UpdateAsyncReadbackData, (AsyncReadbackData* data, bool wait), (data, wait)) \
    X(222, 10166, QUEUE, EMPTY, , void, SetRandomWriteTargetTexture, (int32_t index, TextureID texture), (index, texture)) \
    X(223, 10167, QUEUE, EMPTY, , void, SetRandomWriteTargetBuffer, (int32_t index, GfxBuffer* buffer), (index, buffer)) \
    X(224, 10168, QUEUE, EMPTY, , void, ClearRandomWriteTargets, (), ()) \
    X(225, 0, CLIENT, RET, false, bool, HasRandomWriteTargets, (), ()) \
    X(226, 10169, COMMIT, RET, nullptr, GfxComputeProgram*, CreateComputeProgram, (const uint8_t* code, uint32_t size), (code, size)) \
    X(227, 10170, QUEUE, EMPTY, , void, DestroyComputeProgram, (GfxComputeProgram*& program), (program)) \
    X(228, 10171, SYNC, EMPTY, , void, ResolveComputeProgramResources, (GfxComputeProgram* program), (program)) \
    X(229, 10172, QUEUE, EMPTY, , void, CreateComputeConstantBuffers, (int32_t count, const uint32_t* sizes, uint32_t* outIds), (count, sizes, outIds)) \
    X(230, 10173, QUEUE, EMPTY, , void, DestroyComputeConstantBuffers, (int32_t count, const uint32_t* ids), (count, ids)) \
    X(231, 0, CLIENT, EMPTY, , void, SetComputeUniform, (GfxComputeProgram* program, int32_t index, int32_t parameter, uint32_t size, const void* data), (program, index, parameter, size, data)) \
    X(232, 10174, QUEUE, EMPTY, , void, UpdateComputeConstantBuffers, (int32_t count, const uint32_t* buffers, uint32_t dirtyMask, const uint32_t* sizes, const uint32_t* offsets, const uint8_t* data), (count, buffers, dirtyMask, sizes, offsets, data)) \
    X(233, 10176, QUEUE, EMPTY, , void, UpdateComputeResources, (const void* bindings), (bindings)) \
    X(234, 0, CLIENT, EMPTY, , void, ReservedComputeHook, (), ()) \
    X(235, 10177, QUEUE, EMPTY, , void, DispatchComputeProgram, (GfxComputeProgram* program, int32_t groupsX, int32_t groupsY, int32_t groupsZ), (program, groupsX, groupsY, groupsZ)) \
    X(236, 10178, QUEUE, EMPTY, , void, DispatchComputeProgramIndirect, (GfxComputeProgram* program, GfxBuffer* arguments, uint32_t offset), (program, arguments, offset)) \
    X(237, 0, CLIENT, EMPTY, , void, ReservedDispatchHook, (), ()) \
    X(238, 10179, QUEUE, EMPTY, , void, DrawProcedural, (int32_t topology, int32_t vertexCount, int32_t instanceCount), (topology, vertexCount, instanceCount)) \
    X(239, 10180, QUEUE, EMPTY, , void, DrawProceduralIndirect, (int32_t topology, GfxBuffer* arguments, uint32_t offset), (topology, arguments, offset)) \
    X(240, 10181, QUEUE, EMPTY, , void, DrawProceduralIndexed, (int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount), (topology, indexBuffer, indexCount, instanceCount)) \
    X(241, 10182, QUEUE, EMPTY, , void, DrawProceduralIndexedIndirect, (int32_t topology, GfxBuffer* indexBuffer, GfxBuffer* arguments, uint32_t offset), (topology, indexBuffer, arguments, offset)) \
    X(242, 0, CLIENT, EMPTY, , void, NotifyStereoRenderingMode, (int32_t mode), (mode)) \
    X(243, 0, CLIENT, EMPTY, , void, NotifyStereoRenderingEnded, (int32_t value), (value)) \
    /* XR, displays, uploads, context data, threading and render passes */ \
    X(244, 10187, QUEUE, EMPTY, , void, SetStereoTargetEye, (int32_t eye), (eye)) \
    X(245, 10188, QUEUE, CUSTOM, , void, IssueXREvent, (int32_t kind, intptr_t data), (kind, data)) \
    X(246, 0, CLIENT, RET, true, bool, ReservedXRQueryA, (), ()) \
    X(247, 0, CLIENT, RET, 0, int32_t, ReservedXRQueryB, (), ()) \
    X(248, 0, CLIENT, RET, false, bool, ActivateDisplay, (int32_t displayIndex), (displayIndex)) \
    X(249, 10201, COMMIT, RET, false, bool, SetActiveDisplay, (int32_t displayIndex), (displayIndex)) \
    X(250, 10202, COMMIT, CUSTOM, , void, ProcessAsyncUploads, (int32_t timeSlice, int32_t bufferSize, bool argument), (timeSlice, bufferSize, argument)) \
    X(251, 10203, COMMIT, CUSTOM, , void, WaitForAsyncUpload, (int32_t upload, int32_t bufferSize, bool argument), (upload, bufferSize, argument)) \
    X(252, 0, CLIENT, CUSTOM, , void, SaveContextData, (GfxContextData& out), (out)) \
    X(253, 0, CLIENT, CUSTOM, , void, RestoreContextData, (const GfxContextData& data), (data)) \
    X(254, 0, CLIENT, CUSTOM, , void, CopyContextDataFrom, (GfxDevice& other), (other)) \
    X(255, 0, CLIENT, RET, true, bool, HandlesFrameEndItself, (), ()) \
    X(256, 0, CLIENT, EMPTY, , void, SetUnderlyingThread, (uint64_t threadId), (threadId)) \
    X(257, 10192, COMMIT, CUSTOM, , void, ExecuteAsync, (int32_t count, GfxAsyncSetupFunc setup, void* commands, void* userData, JobFence& fence), (count, setup, commands, userData, fence)) \
    X(258, 0, CLIENT, CUSTOM, , void, ReservedHandleCreate, (uint32_t& handle), (handle)) \
    X(259, 0, CLIENT, CUSTOM, , void, ReservedHandleSetValue, (int32_t& out, int32_t value), (out, value)) \
    X(260, 0, CLIENT, CUSTOM, , void, ReservedHandleRelease, (uint32_t& handle), (handle)) \
    X(261, 10205, COMMIT, EMPTY, , void, CreateGPUFence, (GfxGPUFence* fence, int32_t stage), (fence, stage)) \
    X(262, 10206, QUEUE, EMPTY, , void, WaitOnGPUFence, (GfxGPUFence* fence, int32_t stage), (fence, stage)) \
    X(263, 0, CLIENT, PURE, , DynamicVertexBuffer*, CreateDynamicBuffers, (), ()) \
    X(264, 10072, COMMIT, PURE, , void, SetRenderTargetsImpl, (const RenderTargetSetup& setup), (setup)) \
    X(265, 0, CLIENT, RET, true, bool, HasGPUFencePassed, (uint64_t fence), (fence)) \
    X(266, 0, CLIENT, EMPTY, , void, ReleaseGPUFence, (uint64_t fence), (fence)) \
    X(267, 10189, COMMIT, CUSTOM, , void, BeginRenderPassImpl, (const RenderPassSetup& setup), (setup)) \
    X(268, 10190, COMMIT, CUSTOM, , void, NextSubPassImpl, (), ()) \
    X(269, 10191, COMMIT, CUSTOM, , void, EndRenderPassImpl, (), ())

// The two operations the threadable base of the back ends appends after the last GfxDevice slot.
#define TOLVO_THREADABLE_GFX_DEVICE_SLOT_LIST(X) \
    X(270, 0, CLIENT, EMPTY, , void, OnDeviceCreated, (bool onWorkerThread), (onWorkerThread)) \
    X(271, 0, CLIENT, EMPTY, , void, SetShadersThreadable, (const void* parameterBlock), (parameterBlock))
// clang-format on

enum : int32_t
{
    kGfxDeviceSlotCount = 270,
    kThreadableGfxDeviceSlotCount = 272
};

// How the threaded client treats a slot (the route column).
enum GfxSlotRoute : int32_t
{
    kGfxSlotRouteCLIENT,
    kGfxSlotRouteQUEUE,
    kGfxSlotRouteCOMMIT,
    kGfxSlotRouteSYNC
};

struct GfxDeviceSlotInfo
{
    int32_t slot;
    uint32_t command; // 0: never a command
    GfxSlotRoute route;
    const char* name;
};

// Slots 2 to 271 in order (the destructors have no row); null outside.
const GfxDeviceSlotInfo* GetGfxDeviceSlotInfo(int32_t slot);
// The operation name of a command id for logs and the worker's "unhandled id" report; null for an id no slot
// writes.
const char* GetGfxCommandName(uint32_t command);
