// A component package for the package loader test: it adds one class to a
// palette page when it is loaded.
#include "componentregistry.h"

#include <QObject>

namespace {
class TPackageThing : public QObject
{
public:
    using QObject::QObject;
};
} // namespace

extern "C" Q_DECL_EXPORT void QuorviaRegisterPackage()
{
    ComponentRegistry::instance().registerComponent(
        QStringLiteral("Package"), QStringLiteral("TPackageThing"), ComponentRegistry::Kind::NonVisual,
        [](QObject *parent) -> QObject * { return new TPackageThing(parent); }, &QObject::staticMetaObject);
}
