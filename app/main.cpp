#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    const TApplicationScope qt = Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    return Application->Run();
}
