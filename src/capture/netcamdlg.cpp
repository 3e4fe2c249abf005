#include "netcamdlg.h"

#include "netaddress.h"
#include "netprobe.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CNetCamDlg::CNetCamDlg(std::function<QString(const QString&)> nameProblem, QWidget* parent)
    : QDialog(parent), m_nameProblem(std::move(nameProblem))
{
    setObjectName(QStringLiteral("NetCamDlg"));
    setWindowTitle(tr("Add Network Camera"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("Address"));
    m_address->setPlaceholderText(QStringLiteral("rtsp://user:password@camera:554/stream"));
    m_address->setMinimumWidth(360);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Address:"), m_address);
    auto* hint = new QLabel(tr("rtsp://, http:// or https:// (MJPEG), udp://, srt:// or any stream GStreamer opens. "
                               "The name is the pane's caption and the start of the grabs' file names."),
                            this);
    hint->setWordWrap(true);
    m_waiting = new QLabel(tr("Checking the address..."), this);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);  // no figure to show: it moves while the check runs
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("Problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CNetCamDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CNetCamDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(m_waiting);
    layout->addWidget(m_busy);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);
    m_probe = new CNetProbe(this);
    connect(m_probe, &CNetProbe::finished, this, &CNetCamDlg::OnChecked);
    SetChecking(false);
    m_problem->hide();
}

CNetCamDlg::~CNetCamDlg() = default;

QString CNetCamDlg::Name() const
{
    return m_name->text().trimmed();
}

QString CNetCamDlg::Address() const
{
    return m_address->text().trimmed();
}

QString CNetCamDlg::Problem() const
{
    return m_problem->isHidden() ? QString() : m_problem->text();
}

bool CNetCamDlg::IsChecking() const
{
    return m_probe->IsRunning();
}

void CNetCamDlg::accept()
{
    if (m_probe->IsRunning())
        return;
    QString problem = Name().isEmpty() ? tr("Enter a name for the camera") : m_nameProblem ? m_nameProblem(Name()) : QString();
    if (problem.isEmpty())
        problem = CheckAddressSyntax(Address());
    if (!problem.isEmpty()) {
        ShowProblem(problem);
        return;
    }
    m_problem->hide();
    SetChecking(true);
    m_probe->Start(Address(), m_timeoutMs);
}

// Cancel while checking ends the check only; a second Cancel closes the dialog.
void CNetCamDlg::reject()
{
    if (m_probe->IsRunning()) {
        m_probe->Cancel();
        SetChecking(false);
        return;
    }
    QDialog::reject();
}

void CNetCamDlg::OnChecked(NetOutcome outcome, const QString& message)
{
    SetChecking(false);
    Q_EMIT checked(outcome, message);
    if (outcome == NetOutcome::Video) {
        QDialog::accept();
        return;
    }
    ShowProblem(message);
}

void CNetCamDlg::SetChecking(bool checking)
{
    m_waiting->setVisible(checking);
    m_busy->setVisible(checking);
    m_name->setEnabled(!checking);
    m_address->setEnabled(!checking);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!checking);
    setCursor(checking ? Qt::BusyCursor : Qt::ArrowCursor);
}

void CNetCamDlg::ShowProblem(const QString& message)
{
    m_problem->setText(message);
    m_problem->show();
}
