// The name registry behind FastPropertyName::SetName: every distinct name gets the next plain id. Only the
// interning is here; the shader runtime adds the built-in names' ids to it in place.
#include <map>
#include <string>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex& RegistryMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}
std::map<std::string, int32_t>& Registry()
{
    static std::map<std::string, int32_t> s_Names;
    return s_Names;
}
} // namespace

void FastPropertyName::SetName(const char* name)
{
    Mutex::AutoLock lock(RegistryMutex());
    std::map<std::string, int32_t>& names = Registry();
    auto inserted = names.emplace(name != nullptr ? name : "", static_cast<int32_t>(names.size()));
    index = inserted.first->second;
}
