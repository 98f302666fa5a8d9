#include "Startup.h"

#include "accessibility/Accessibility.h"
#include "platform/XEventGuard.h"

namespace {

TApplicationScope Guarded(TApplicationScope qt)
{
    InstallXEventGuard();
    // After Qt's own accessibility, which would otherwise answer first.
    InstallAccessibleRoles();
    return qt;
}

} // namespace

TApplicationScope StartApplication(int &argc, char **argv, const TProgram &program)
{
    return Guarded(Application->Initialize(argc, argv, program));
}

TApplicationScope StartApplication()
{
    return Guarded(Application->Initialize());
}
