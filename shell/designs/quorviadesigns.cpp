// quorvia-designs: builds the designs shipped for the forms that the main
// window's commands open, one design file per form, from real windows: each
// form is opened over a sample database, given its query and caption, and its
// design is stored by its designer exactly as design mode stores it; the
// stored value is then written as a design file.
//
//   quorvia-designs <output folder> <registration tree control library>
#include "defaultdesigns.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: quorvia-designs <output folder> <registration tree control library>\n";
        return 2;
    }
    QString error;
    if (!DefaultDesigns::writeAll(args.at(1), args.at(2), &error)) {
        err << "quorvia-designs: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "designs written to " << args.at(1) << '\n';
    return 0;
}
