// The brimwick-objects program: hands over to its command.
#include "objects_command.h"

int main(int argc, char **argv)
{
    return RunObjectsCommand(argc, argv);
}
