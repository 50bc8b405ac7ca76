// The PolygonCollider2D class record.
#include "Modules/Physics2D/PolygonCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)

void PolygonCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<PolygonCollider2D>("PolygonCollider2D", 60, module, false, true));
}
