#include "Platform/Core/Console.h"

#include <cstdio>

void printLine(const QString& text)
{
    std::puts(qUtf8Printable(text));
    std::fflush(stdout);
}
