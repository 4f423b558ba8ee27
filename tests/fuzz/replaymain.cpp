// Without libFuzzer (an ordinary build), a fuzz target is a program that runs each file
// of the folders or files it is given once, as libFuzzer's -runs=0 would: the seed
// corpus and every input that once broke a reader stay tried by the ordinary tests.
#include "fuzzcommon.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
        } else {
            files << arg;
        }
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++count;
        }
    }
    std::fprintf(stderr, "%d inputs ran\n", count);
#ifdef Q_OS_WIN
    // A target's application object is a function-local static; with the static Qt of the
    // Windows build it is torn down after the plug-ins it uses and crashes there. The
    // inputs have all run: leave without the teardown.
    std::fflush(nullptr);
    std::_Exit(count > 0 ? 0 : 1);
#endif
    return count > 0 ? 0 : 1;
}
