#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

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
//
// Events are the object's signals. A class gives them dispatch ids of their
// own with Q_CLASSINFO("EventDispId:<SignalName>", "<decimal id>"); a host
// binds a handler to the event with a given id. The handler gets the event's
// arguments in declaration order; what it leaves in the position of a
// parameter declared as a non-const reference (qint16 &foundRecord) is
// written back to the raiser before the emission returns.
class Dispatch
{
public:
    using EventHandler = std::function<void(QVariantList &args)>;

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

    // Binds handler to the object's event with that dispatch id, called
    // directly on every emission while the connection lasts. context, when
    // given, ends the connection when it is destroyed (as for
    // QObject::connect); disconnect with QObject::disconnect. An id the object
    // does not declare, or that names no signal, is error 438 and gives an
    // invalid connection; a null object is error 91. A value the handler
    // leaves in a by-reference position that does not convert to the
    // parameter's type is not written back; the raiser keeps its own value.
    static QMetaObject::Connection connectEventById(QObject *object, int dispId, QObject *context,
                                                    EventHandler handler, ComError *error = nullptr);
    // The signal name declared for an event dispatch id, empty when none.
    static QString eventOf(const QObject *object, int dispId);

    // True when the object has a property or method of that name.
    static bool hasMember(const QObject *object, const QString &member);
};
