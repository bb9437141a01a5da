#pragma once

#include <QDesignerIntegration>

class DesignCore;

// Qt Designer's integration with every property edit of the property editor
// passed through the active designer's edit-property check first.
class DesignIntegration : public QDesignerIntegration
{
    Q_OBJECT
public:
    DesignIntegration(QDesignerFormEditorInterface *core, DesignCore *owner);

    void updateProperty(const QString &name, const QVariant &value, bool enableSubPropertyHandling) override;
    void updateProperty(const QString &name, const QVariant &value) override;
    void resetProperty(const QString &name) override;
    void addDynamicProperty(const QString &name, const QVariant &value) override;
    void removeDynamicProperty(const QString &name) override;

private:
    bool allowed(const QString &name) const;
    DesignCore *m_owner;
};
