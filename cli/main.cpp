// The brimwick-check program: hands over to its command.
#include "check_command.h"

int main(int argc, char **argv)
{
    return RunCheckCommand(argc, argv);
}
