#pragma once

#include "scriptarray.h"
#include "scriptvalue.h"

#include <QString>
#include <vector>

class QObject;

// Arguments of a call. refs[i] points at the caller's variable when the
// argument was a plain variable (so a by-reference parameter can write back),
// else it is nullptr.
struct ScriptArgs
{
    // An argument that was an array element: written back by position.
    struct ElementRef
    {
        int arg;
        ScriptValue *array;
        size_t position;
    };

    std::vector<ScriptValue> values;
    std::vector<ScriptValue *> refs;
    std::vector<ElementRef> elements;

    int size() const { return int(values.size()); }
    bool isEmpty() const { return values.empty(); }
    void append(const ScriptValue &v, ScriptValue *ref = nullptr)
    {
        values.push_back(v);
        refs.push_back(ref);
    }
    // Writes values[i] back into the caller's variable or array element, when there is one.
    void writeBack(int i)
    {
        if (refs[size_t(i)]) {
            *refs[size_t(i)] = values[size_t(i)];
            return;
        }
        for (const ElementRef &e : elements) {
            if (e.arg != i || !e.array->isArray())
                continue;
            ScriptArray *arr = e.array->detachedArray();
            if (e.position < arr->data().size())
                arr->data()[e.position] = values[size_t(i)];
        }
    }
    bool isElement(int i) const
    {
        for (const ElementRef &e : elements) {
            if (e.arg == i)
                return true;
        }
        return false;
    }
};

// An object that scripts reach late bound, by member name. Reference counted;
// ScriptValue holds the references.
class ScriptObject
{
public:
    ScriptObject() = default;
    ScriptObject(const ScriptObject &) = delete;
    ScriptObject &operator=(const ScriptObject &) = delete;
    virtual ~ScriptObject() = default;

    void ref() { ++m_refs; }
    // The last release frees the object (after released()); what it holds is
    // freed iteratively, as for arrays.
    void deref()
    {
        if (--m_refs == 0)
            ScriptValue::release(this);
    }
    int refCount() const { return m_refs; }
    // Called once when the last reference has gone, before the object is
    // freed; it may take a new reference, which keeps the object alive.
    virtual void released() {}

    virtual QString typeName() const = 0;
    // What `Is` compares.
    virtual const void *identity() const { return this; }
    virtual QObject *qobject() const { return nullptr; }

    // Reads a member (a property, or calls a method) with the arguments; an
    // empty name means the default member. Throws ScriptError 438 when the
    // object has no such member.
    virtual ScriptValue get(const QString &name, ScriptArgs &args) = 0;
    // Assigns a member.
    virtual void set(const QString &name, ScriptArgs &args, const ScriptValue &value) = 0;
    // The elements that For Each visits; false when the object is no collection.
    virtual bool elements(std::vector<ScriptValue> *out) { return false; }

private:
    int m_refs = 0;
};
