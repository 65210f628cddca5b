#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"

#include "Platform/Core/Folders.h"

#include <QDir>

void QFFileTools::clearCachedFiles()
{
    if (const QString caches = Folders::caches(); !caches.isEmpty())
        QDir(caches + "/temp").removeRecursively();
}
