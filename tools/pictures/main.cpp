// norvo_pictures <description> <output folder>: paints the pictures of the description and writes
// each as a file of its name (folders made as needed) into the folder, in the format its extension
// names.
#include "tools/pictures/PictureScript.h"

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // Text needs the font database, which needs an application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: norvo_pictures <description> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const auto pictures = pictures::PaintDescription(text.str());
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        if (!QDir().mkpath(folder.path())) {
            std::cerr << argv[2] << ": folder cannot be made\n";
            return 1;
        }
        for (const auto& picture : pictures) {
            const QString path = folder.filePath(QString::fromStdString(picture.name));
            if (!QDir().mkpath(QFileInfo(path).path()) || !picture.image.save(path, pictures::PictureFormat(picture.name))) {
                std::cerr << path.toStdString() << ": cannot be written\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
