// SPDX-License-Identifier: Apache-2.0
// The editor's entry point: a Qt application running the application object.

#include "app/EmblazerApp.h"
#include "app/Main.h"

int main(int argc, char** argv)
{
    return RunEmblazer(argc, argv);
}
