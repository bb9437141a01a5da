#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ComError;

// Late binding over the Qt meta-object system, as an automation client uses
// an object it only knows at run time.
//
// Members are the object's properties and its Q_INVOKABLE methods or public
// slots; names match without regard to case. A class gives its members
// dispatch ids with Q_CLASSINFO("DispId:<MemberName>", "<decimal id>").
// An unknown member (or a put on a read-only property) is error 438; a value
// that does not convert is error 13, one that does not fit the member's type
// error 6; a call with a number of arguments no overload takes is error 450;
// a null object is error 91. get() of a method name calls the method without
// arguments, call() of a property name without arguments reads it.
//
// A method parameter declared as a non-const reference (QVariant& or T&) is
// passed by reference: the value the method leaves in it is written back into
// the corresponding element of args.
class Dispatch
{
public:
    static QVariant get(QObject *object, const QString &member, ComError *error = nullptr);
    static bool put(QObject *object, const QString &member, const QVariant &value, ComError *error = nullptr);
    static QVariant call(QObject *object, const QString &member, QVariantList &args, ComError *error = nullptr);

    static QVariant getById(QObject *object, int dispId, ComError *error = nullptr);
    static bool putById(QObject *object, int dispId, const QVariant &value, ComError *error = nullptr);
    static QVariant callById(QObject *object, int dispId, QVariantList &args, ComError *error = nullptr);

    // The dispatch id of a member, -1 when the class declares none.
    static int dispIdOf(const QObject *object, const QString &member);
    // The member name declared for a dispatch id, empty when none.
    static QString memberOf(const QObject *object, int dispId);

    // True when the object has a property or method of that name.
    static bool hasMember(const QObject *object, const QString &member);
};
