#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace zaltor {

class PluginBar;
class cRoot;

// The new root dialog, modal: works on a provisional root made by Initialize from the last
// connected pair. OK connects it and shows it; Cancel and the close box remove it again.
class frmNewConnection : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewConnection(QWidget *owner = nullptr);
    ~frmNewConnection() override;

    std::shared_ptr<cRoot> Root;

    void Initialize();

    PluginBar *pbrSource() const { return m_pbrSource; }
    PluginBar *pbrTarget() const { return m_pbrTarget; }

    void reject() override;

signals:
    // The "Location placeholders" link was clicked.
    void PlaceholdersRequested();

private:
    void confirm();

    PluginBar *m_pbrSource;
    PluginBar *m_pbrTarget;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
