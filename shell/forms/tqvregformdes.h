#pragma once

#include "tadoquery.h"
#include "tadotable.h"
#include "taxregistrationtree.h"
#include "tdatasource.h"
#include "tqvdesignedhost.h"
#include "twwlocatedialog.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>

// The registration window: a designed window that hosts the registration
// tree control (RegTree) and answers its requests. A find request runs the
// control's search SQL on a connection of its own and lets the user pick the
// row in the locate dialog; an edit request and a new registration show the
// registration row in the record view and post it with the current date and
// time in the control's CurrentCheckField.
//
// Opened hidden; it becomes a child window of the main window, centred on it,
// when its design is loaded on the first pass of the message loop.
class TqvRegFormDes : public TqvDesignedHost
{
    Q_OBJECT
    Q_PROPERTY(qint32 CurrentRegistrationID READ CurrentRegistrationID)

public:
    // Shows a registration row for editing; true when the user accepted it.
    using RecordViewDialog = std::function<bool(TDataSource *DataSource, bool IsRegistration)>;

    explicit TqvRegFormDes(QWidget *parent = nullptr);
    ~TqvRegFormDes() override;

    TAXRegistrationTree *RegTree() const { return m_regTree; }
    QFrame *pnlMain() const { return m_pnlMain; }
    QFrame *pnlNav() const { return m_pnlNav; }
    TwwLocateDialog *FLocateDialog() const { return m_locateDialog; }
    TADOQuery *FFindQuery() const { return m_findQuery; }
    TADOTable *FRegTable() const { return m_regTable; }
    TDataSource *FRegSource() const { return m_regSource; }

    // The first field of the registration table while it is open, else the
    // registration last edited (-1 before any).
    qint32 CurrentRegistrationID() const;
    Q_INVOKABLE qint32 GetCurrentRegistrationID();

    // Replaces the dialog that shows a registration row (tests); an empty one
    // restores the record view. Returns the one replaced.
    static RecordViewDialog setRecordViewDialog(RecordViewDialog dialog);

    static QString designErrorText();

signals:
    // The design is loaded; LoaderName: the window that opened this one.
    void OnRegFormLoaded(const QString &LoaderName);
    void OnRegFormUnloaded(QObject *Sender);
    // When connected, raised in place of the record view for a registration row.
    void OnEditRegTable(QObject *Sender);

protected:
    void SetupLimits() override;
    // "DefaultRegDesignerForm".
    QString defaultDesignName() const override;
    bool AllowEditProperty(QObject *Instance, const QString &PropertyName) override;
    void FFormDesignerLoadChanges(bool *Processed) override;
    // Raises OnRegFormUnloaded, releases the find query, the registration
    // table and their data source, then withdraws the window from the other
    // forms' scripts and releases it after the close handling (once only).
    void closeHandling() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void alignPanels();

    // The control's requests.
    Q_INVOKABLE void qvRegTreeTreeFindEvent(QObject *Sender, const QString &searchSQL, qint16 &foundRecord);
    Q_INVOKABLE void qvRegTreeExitEvent(QObject *Sender);
    Q_INVOKABLE void qvRegTreeEditTableEvent(QObject *Sender, const QString &TableName, qint16 RecordNo);
    Q_INVOKABLE void qvRegTreeCreateRegistrationEvent(QObject *Sender, qint16 NewParticipantID, qint16 NewEventID);

    // Open and not closed: a closed window (its data parts released with the
    // close) answers no request of the control, also not one a script makes.
    bool answersRequests() const;
    // Opens FRegTable on a table of the control's database, table-direct,
    // with FRegSource on it; false (nothing open) when it cannot be opened.
    bool openRegTable(const QString &tableName);
    // Closes FRegTable, clears its command text and detaches the data source.
    void closeRegTable();
    // The record view, or the window's own edit handler when one is connected.
    void editRegistrationRow();
    // Posts FRegTable's row; a failure is thrown.
    void postRegistrationRow();
    // Whether the data set's current row is the registration being edited.
    bool onRegistrationRow(const AdoDataSet &dataSet) const;
    // Makes the registration being edited FRegTable's current row again
    // (the record view may have moved on, or deleted it); a change left
    // pending on another row is posted first. False when the row is gone.
    bool returnToRegistrationRow();
    // Has the control show its trees as the database holds them.
    void showTreesAnew();
    void StampCurrentCheck(AdoDataSet &DataSet);

    QPointer<QFrame> m_pnlMain;
    QPointer<TAXRegistrationTree> m_regTree;
    QPointer<QFrame> m_pnlNav;
    QPointer<TwwLocateDialog> m_locateDialog;
    QPointer<TADOQuery> m_findQuery;
    QPointer<TADOTable> m_regTable;
    QPointer<TDataSource> m_regSource;
    qint32 m_currentRegistrationID = -1;
    bool m_closing = false;
};
