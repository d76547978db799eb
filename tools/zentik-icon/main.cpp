// zentik-icon SIZE FILE.png: writes the program's 32 x 32 icon scaled to SIZE x SIZE for the
// desktop's icon theme. Nearest-neighbour scaling keeps its hard pixel edges and its
// transparency exactly as the window and the tray show them, at every size.
#include "zentik_/pictures.h"

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    bool ok = false;
    const int size = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: zentik-icon SIZE FILE.png   (SIZE 1 to 1024)\n");
        return 2;
    }
    const QImage icon = zentik::programIconImage().scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "zentik-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
