#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
struct QMetaObject;

// One class of the control pack as a designer offers it.
struct DbComponent
{
    QString page;        // palette page; empty: streamed with designs, not on a palette
    QString className;   // the class name designs use
    const QMetaObject *metaObject = nullptr;
    bool visual = false; // a widget (else a non-visual QObject)
    // Makes an instance; a widget's parent must be a widget (or null).
    std::function<QObject *(QObject *parent)> create;
};

// The control pack's classes, in palette order: "Data Access" (connection,
// command, data sets, data sources), "IP Controls" (grid, navigator and the
// editors), "IP Dialogs" (the dialogs and the international settings), and
// the classes that designs contain without a palette page.
class DbControlsRegistry
{
public:
    static QList<DbComponent> components();
    // The palette pages in order of first appearance.
    static QStringList pages();
    // An instance by class name (nullptr for an unknown name).
    static QObject *create(const QString &className, QObject *parent = nullptr);
    // Hands every class to the sink, once per process; a second call
    // registers nothing and returns false.
    static bool registerComponents(const std::function<void(const DbComponent &)> &sink);
};
