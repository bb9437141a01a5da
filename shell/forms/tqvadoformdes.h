#pragma once

#include "tadoquery.h"
#include "tdatasource.h"
#include "timagelist.h"
#include "tqvdesignedhost.h"
#include "twwdbnavigator.h"

#include <QFrame>
#include <QPointer>

class TwwNavButton;

// The host of every designed data form (Participant, Super Participant,
// Event, Super Event, the user's own data forms) and, without its data parts,
// of the user's plain forms. Of its own it has a query on the main window's
// shared connection, a data source, a navigator and a panel for the
// customised grid; the stored design brings the rest. It keeps designs
// usable (limit list, refused property edits), stamps saved rows and hands
// the opened query to the customised grid.
class TqvADOFormDes : public TqvDesignedHost
{
    Q_OBJECT
    Q_PROPERTY(bool UseCustomInfoPowerGrid READ UseCustomInfoPowerGrid WRITE setUseCustomInfoPowerGrid)

public:
    explicit TqvADOFormDes(QWidget *parent = nullptr);
    ~TqvADOFormDes() override;

    // The caption the user sees: the form's caption, followed by the filter
    // of its query while one is in force.
    QString shownCaption() const;

    TADOQuery *FQuery() const { return m_query; }
    TDataSource *FDataSource() const { return m_dataSource; }
    QFrame *pnlMain() const { return m_pnlMain; }
    QFrame *pnlNav() const { return m_pnlNav; }
    TwwDBNavigator *wwDBNavigator1() const { return m_navigator; }
    TImageList *FImageList() const { return m_imageList; }
    // The navigator's "View Current Record" button.
    TwwNavButton *recordButton() const;

    bool UseCustomInfoPowerGrid() const { return m_useCustomInfoPowerGrid; }
    void setUseCustomInfoPowerGrid(bool on) { m_useCustomInfoPowerGrid = on; }

    // A form without data parts: the query (detached from the shared
    // connection first), navigator, data source, navigator panel and image
    // list go; the form panel and the designer stay.
    void releaseDataParts();

    // Design mode off, then the grid over the query opened while designing.
    void EndDesign() override;

    // Save-time stamping of a row of the query (before every post): the kind
    // flags that the query's SQL filters on, and the last-update stamp.
    void FQueryBeforePost(AdoDataSet &DataSet);

signals:
    // The design is loaded; LoaderName: the window that opened the form.
    void OnFormLoaded(const QString &LoaderName);
    // The form is closing.
    void OnFormUnloaded(QObject *Sender);

protected:
    void SetupLimits() override;
    // "DefaultADODesignerForm", without data parts "DefaultDesignerForm".
    QString defaultDesignName() const override;
    bool AllowEditProperty(QObject *Instance, const QString &PropertyName) override;
    void FFormDesignerLoadChanges(bool *Processed) override;
    // Raises OnFormUnloaded, then withdraws the form from the other forms'
    // scripts and releases it after the close handling (once only).
    void closeHandling() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void alignPanels();
    void CustomiseGrid();
    Q_INVOKABLE void FQueryAfterOpen();
    Q_INVOKABLE void FDataSourceStateChange();
    Q_INVOKABLE void wwDBNavigator1RecordClick();
    // The window that shows the form: its workspace frame, else the form.
    QWidget *frameWindow();
    // The caption of the window that shows the form: the form's own, and
    // the query's filter while one is in force.
    void showFilterInCaption();

    QPointer<QFrame> m_pnlNav;
    QPointer<TwwDBNavigator> m_navigator;
    QPointer<QFrame> m_pnlMain;
    QPointer<TDataSource> m_dataSource;
    QPointer<TImageList> m_imageList;
    QPointer<TADOQuery> m_query;
    bool m_useCustomInfoPowerGrid = true;
    bool m_closing = false;
    bool m_loadingDesign = false;
};
