#include "designfilereview.h"

#include "designstream.h"
#include "formdesigner.h"
#include "qvexception.h"
#include "registry.h"
#include "taxregistrationtree.h"
#include "tqvdesignedhost.h"

#include <QXmlStreamReader>

#include <memory>
#include <optional>

namespace {

bool isRegistrationControl(QStringView cls)
{
    return cls == QLatin1String(TAXRegistrationTree::staticMetaObject.className())
           || cls == QLatin1String(TRegistrationTree::staticMetaObject.className());
}

// The design of a binary entry, when it reads as one.
std::optional<DesignData> designOf(const RegValue &value)
{
    if (value.type != RegValue::Binary || value.binary.isEmpty())
        return std::nullopt;
    DesignData data;
    QString ignored;
    if (!DesignStream::read(value.binary, &data, &ignored))
        return std::nullopt;
    return data;
}

std::optional<DesignData> shippedDesignOf(const QString &form)
{
    QByteArray bytes;
    QString ignored;
    if (!TqvDesignedHost::shippedDesign(form, &bytes, &ignored) || bytes.isEmpty())
        return std::nullopt;
    return designOf(RegValue::fromBinary(bytes));
}

// The values of a newly placed control; none when the control class cannot
// be created here (every property a design sets then counts as a change).
std::optional<QHash<QString, QString>> newControlValues()
{
    try {
        TAXRegistrationTree control;
        QHash<QString, QString> values;
        for (const QString &property : DesignFileReview::registrationWriteProperties())
            values.insert(property, control.property(property.toLatin1().constData()).toString());
        return values;
    } catch (const QvException &) {
        return std::nullopt;
    }
}

} // namespace

const QStringList &DesignFileReview::registrationWriteProperties()
{
    static const QStringList properties{
        // the database all its writes go to
        QStringLiteral("ConnectionString"),
        // which of its writes it makes: registrations or assignments
        QStringLiteral("RegistrationType"),
        // the table registrations are appended to, edited in and carried over within
        QStringLiteral("RegTable"),
        // the columns a new registration's keys go to, and by which the window
        // finds the row it then edits and stamps; the top-level nodes' keys
        QStringLiteral("ParticipantKeyField"),
        QStringLiteral("EventKeyField"),
        // the column the window overwrites with the time in every row it edits
        QStringLiteral("CurrentCheckField"),
        // the rows an un-assignment deletes
        QStringLiteral("DelEventRegSQL"),
        // the rows an assignment is appended to
        QStringLiteral("AssignSubEventSuperEventSQL"),
        // the keys the trees' nodes carry, and so the keys written into new
        // registrations and assignments
        QStringLiteral("MainParticipantTreeSQL"),
        QStringLiteral("MainSubEventTreeSQL"),
        QStringLiteral("MainSuperEventTreeSQL"),
        // the keys of the registration and assignment rows that the window
        // edits and that an un-assignment deletes (their first column)
        QStringLiteral("ParticipantTreeSubEventAddNodeSQL"),
        QStringLiteral("EventTreeSubEventAddNodeSQL"),
        QStringLiteral("ParticipantTreeSuperEventAddNodeSQL"),
        QStringLiteral("EventTreeSuperEventAddNodeSQL"),
        QStringLiteral("SubSuperEventSuperAddNodeSQL"),
        QStringLiteral("SubSuperEventSubAddNodeSQL"),
    };
    return properties;
}

DesignFileReview::ControlProperties DesignFileReview::registrationControls(const QString &ui)
{
    ControlProperties controls;
    QXmlStreamReader xml(ui);
    // per open widget element: the control's name, or none for any other widget
    QList<std::optional<QString>> widgets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"widget") {
                const QStringView cls = xml.attributes().value(QLatin1String("class"));
                if (isRegistrationControl(cls)) {
                    const QString name = xml.attributes().value(QLatin1String("name")).toString();
                    controls.insert(name, controls.value(name));
                    widgets.append(name);
                } else {
                    widgets.append(std::nullopt);
                }
            } else if (xml.name() == u"property" && !widgets.isEmpty() && widgets.constLast()) {
                // a property of the control: the text of its value element
                const QString property = xml.attributes().value(QLatin1String("name")).toString();
                controls[*widgets.constLast()].insert(
                    property, xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
            }
        } else if (xml.isEndElement() && xml.name() == u"widget" && !widgets.isEmpty()) {
            widgets.removeLast();
        }
    }
    return controls;
}

QString DesignFileReview::formCaption(const QString &ui)
{
    QXmlStreamReader xml(ui);
    int widgetDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"widget") {
                ++widgetDepth;
            } else if (xml.name() == u"property" && widgetDepth == 1
                       && xml.attributes().value(QLatin1String("name")) == u"windowTitle") {
                return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        } else if (xml.isEndElement() && xml.name() == u"widget") {
            if (--widgetDepth == 0)
                break;
        }
    }
    return {};
}

QStringList DesignFileReview::formsRedirectingRegistration(const QList<DesignFile::Entry> &entries)
{
    QStringList forms;
    std::optional<std::optional<QHash<QString, QString>>> fresh; // made when first needed
    for (const DesignFile::Entry &entry : entries) {
        if (forms.contains(entry.name, Qt::CaseInsensitive))
            continue;
        const std::optional<DesignData> design = designOf(entry.value);
        if (!design)
            continue;
        const ControlProperties controls = registrationControls(design->ui);
        if (controls.isEmpty())
            continue;
        const std::optional<DesignData> shipped = shippedDesignOf(entry.name);
        const ControlProperties shippedControls = shipped ? registrationControls(shipped->ui) : ControlProperties();
        if (!fresh)
            fresh = newControlValues();
        const std::optional<QHash<QString, QString>> &defaults = *fresh;
        // A property's value: the one the design sets, else a new control's;
        // unknown (and so differing from any set value) when neither is known.
        const auto valueOf = [&defaults](const QHash<QString, QString> &set, const QString &property) {
            if (set.contains(property))
                return std::optional<QString>(set.value(property));
            if (defaults)
                return std::optional<QString>(defaults->value(property));
            return std::optional<QString>();
        };
        bool differs = false;
        for (auto control = controls.cbegin(); control != controls.cend() && !differs; ++control) {
            const QHash<QString, QString> base = shippedControls.value(control.key());
            for (const QString &property : registrationWriteProperties()) {
                if (valueOf(*control, property) != valueOf(base, property)) {
                    differs = true;
                    break;
                }
            }
        }
        if (differs)
            forms.append(entry.name);
    }
    return forms;
}

QStringList DesignFileReview::shownNames(const QStringList &forms, const QList<DesignFile::Entry> &entries)
{
    const auto captionOf = [&entries](const QString &form) {
        // the design in use here: the stored one, else the shipped one
        const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), form);
        std::optional<DesignData> design = stored ? designOf(*stored) : std::nullopt;
        if (!design)
            design = shippedDesignOf(form);
        QString caption = design ? formCaption(design->ui) : QString();
        // a form that is new here: the caption its design in the file gives it
        for (auto entry = entries.crbegin(); caption.isEmpty() && entry != entries.crend(); ++entry) {
            if (entry->name.compare(form, Qt::CaseInsensitive) != 0)
                continue;
            if (const std::optional<DesignData> imported = designOf(entry->value))
                caption = formCaption(imported->ui);
            break;
        }
        return caption;
    };
    QStringList captions;
    QHash<QString, QStringList> formsOfCaption; // each form once, though named twice
    for (const QString &form : forms) {
        captions.append(captionOf(form));
        QStringList &same = formsOfCaption[captions.constLast()];
        if (!same.contains(form, Qt::CaseInsensitive))
            same.append(form);
    }
    QStringList shown;
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const QString &caption = captions.at(i);
        if (caption.isEmpty())
            shown.append(forms.at(i));
        else if (formsOfCaption.value(caption).size() > 1)
            shown.append(caption + QStringLiteral(" (") + forms.at(i) + QLatin1Char(')'));
        else
            shown.append(caption);
    }
    return shown;
}
