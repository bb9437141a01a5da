#pragma once

#include <QString>
#include <QtGlobal>

// Opening designed forms by name. LoaderName is the name of the window that
// asks: the main window opens a form as one of its child windows; any other
// window (a form's script) opens it modally in a TqvModalForm. A form name
// that the application already uses, or an empty one, opens nothing: two
// windows of one name never exist, and a window without a name could store
// no design.

// A designed data form.
void ShowADOForm(const QString &LoaderName, const QString &FormName);
// A designed form without data parts.
void ShowForm(const QString &LoaderName, const QString &FormName);
// A registration window of the registration type (0 participant to class,
// 1 participant to course, 2 class to course); never modal.
void ShowRegForm(const QString &LoaderName, const QString &FormName, qint32 RegType);
