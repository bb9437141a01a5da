#pragma once

#include <QString>
#include <functional>

class QWidget;

// An open or save file dialog with the settings the program keeps between
// uses. The filter is written as "Description|*.ext" pairs separated by "|".
// Tests answer the dialog through setHook().
class FileDialog
{
public:
    enum Kind { Open, Save };

    explicit FileDialog(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Asks for a file; true with fileName() set when the user chose one.
    // Without a file name the dialog opens in initialDir().
    bool execute(QWidget *parent = nullptr);

    // Where a dialog opens: the folder of the file last chosen in any file
    // dialog of this run (while it exists), else the user's documents
    // folder, else the home folder (the program's one rule, RecentFolder).
    static QString initialDir();

    // The filter in the form QFileDialog takes ("Description (*.ext)").
    static QString qtFilter(const QString &filter);

    // Answers instead of the dialog: receives the dialog (its settings) and
    // returns the chosen file, or an empty text for Cancel.
    using Hook = std::function<QString(const FileDialog &)>;
    static Hook setHook(Hook hook);

private:
    Kind m_kind;
    QString m_defaultExt;
    QString m_filter;
    QString m_fileName;
};
