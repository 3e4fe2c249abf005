// Network cameras through the capture pane and the dialogs that add them and choose the panes.
#include "captesthelpers.h"
#include "ccamdlg.h"
#include "ccampane.h"
#include "chanview.h"
#include "channelchooser.h"
#include "netcamdlg.h"
#include "netservers.h"
#include "resource.h"
#include "setobj.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

using namespace kestivo::ids;

namespace {

class NetCam : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestChannels(QString());
        g_SetObj.m_imageDir = m_images.path();
        g_SetObj.m_imageType = 2;
    }
    QTemporaryDir m_images;
};

// The grab's file is named after the channel, whatever the address holds.
TEST_F(NetCam, AGrabFromEachKindOfServerWritesAFileNamedAfterTheChannel)
{
    RtspTestServer rtsp;
    MjpegTestServer http;
    http.RequireCredentials(QStringLiteral("me"), QStringLiteral("hunter2"));
    ASSERT_TRUE(http.Listen());
    CCapBase capture;
    QList<int> channels{capture.AddNetChan(QStringLiteral("Porch"),
                                           QStringLiteral("http://me:hunter2@127.0.0.1:%1/cam").arg(http.Port()))};
    if (rtsp.Available())
        channels.append(capture.AddNetChan(QStringLiteral("Hall"), rtsp.Url()));
    for (const int channel : channels) {
        const QString name = capture.GetChanName(channel);
        SCOPED_TRACE(name.toStdString());
        std::vector<std::unique_ptr<CClipObj>> clips;
        CCamPane pane(&capture, channel);
        pane.Dialog()->SetClipSink([&](std::unique_ptr<CClipObj> clip) { clips.push_back(std::move(clip)); });
        EXPECT_EQ(pane.windowTitle(), name);
        pane.Action(ID_CAM_PREVIEW)->trigger();
        pane.Action(ID_CAM_GRAB)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.empty(); }, 15000));
        EXPECT_EQ(clips[0]->GetPath(), m_images.filePath(name + QStringLiteral("_1.png")));
        EXPECT_EQ(clips[0]->GetKind(), 1);
        EXPECT_TRUE(QFileInfo::exists(clips[0]->GetPath()));
        EXPECT_FALSE(clips[0]->GetPath().contains(QLatin1String("hunter2")));
        pane.Action(ID_CAM_STOP)->trigger();
    }
}

// A camera that goes away shows "reconnecting" and comes back by itself; a grab asked meanwhile
// takes the first frame after.
TEST_F(NetCam, AGrabAskedWhileReconnectingTakesTheFirstFrameBack)
{
    auto http = std::make_unique<MjpegTestServer>();
    ASSERT_TRUE(http->Listen());
    const quint16 port = http->Port();
    CCapBase capture;
    const int channel = capture.AddNetChan(QStringLiteral("Shed"), http->Url());
    std::vector<std::unique_ptr<CClipObj>> clips;
    CCamPane pane(&capture, channel);
    pane.Dialog()->SetClipSink([&](std::unique_ptr<CClipObj> clip) { clips.push_back(std::move(clip)); });
    pane.Action(ID_CAM_PREVIEW)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.GetChanStats(channel).produced > 0; }, 10000));
    http.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.IsChanReconnecting(channel); }, 10000));
    auto* view = pane.findChild<CChanView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Message(), QStringLiteral("Shed: reconnecting..."));
    EXPECT_TRUE(pane.Action(ID_CAM_GRAB)->isEnabled());
    pane.Action(ID_CAM_GRAB)->trigger();
    QTest::qWait(700);
    EXPECT_TRUE(clips.empty());
    http = std::make_unique<MjpegTestServer>();
    ASSERT_TRUE(http->Listen(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clips.empty(); }, 15000));
    EXPECT_EQ(clips[0]->GetPath(), m_images.filePath(QStringLiteral("Shed_1.png")));
    EXPECT_FALSE(capture.IsChanReconnecting(channel));
    EXPECT_TRUE(view->Message().isEmpty());
    EXPECT_TRUE(pane.Action(ID_CAM_STOP)->isEnabled());  // never stopped on the way
}

// Only an address that gave a picture is accepted; each failure is shown and keeps the dialog open.
TEST_F(NetCam, TheDialogAcceptsOnlyAnAddressThatGivesVideo)
{
    MjpegTestServer http;
    ASSERT_TRUE(http.Listen());
    quint16 closed = 0;
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        closed = server.serverPort();
    }
    const struct {
        QString name, address;
        const char* problem;  // empty: accepted
    } cases[] = {
        {QStringLiteral("Cam"), QStringLiteral("http://127.0.0.1:%1/cam").arg(closed), "refused"},
        {QStringLiteral("Taken"), http.Url(), "already"},
        {QStringLiteral("Cam"), QStringLiteral("not an address"), "not an address"},
        {QStringLiteral("Cam"), http.Url(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        CNetCamDlg dialog([](const QString& name) { return name == QLatin1String("Taken") ? QStringLiteral("There is a channel named Taken already") : QString(); });
        dialog.SetTimeout(5000);
        dialog.findChild<QLineEdit*>(QStringLiteral("Name"))->setText(c.name);
        dialog.findChild<QLineEdit*>(QStringLiteral("Address"))->setText(c.address);
        dialog.show();
        dialog.accept();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsChecking(); }, 10000));
        if (*c.problem) {
            EXPECT_TRUE(dialog.Problem().contains(QLatin1String(c.problem))) << dialog.Problem().toStdString();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.Problem().toStdString();
            EXPECT_EQ(dialog.Address(), http.Url());
        }
    }
    EXPECT_FALSE(QSettings(QStringLiteral("Orvel"), QStringLiteral("Kestivo")).contains(QStringLiteral("Capture/NetworkCameras/size")));
}

TEST_F(NetCam, AtMostFourChannelsHavePanesAndTheRestAreChosenInChannels)
{
    UseTestChannels(QStringLiteral("A=videotestsrc;B=videotestsrc;C=videotestsrc;D=videotestsrc;E=videotestsrc"));
    CCapBase capture;
    EXPECT_EQ(PaneChannels(capture, {}, 4), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(PaneChannels(capture, {QStringLiteral("B")}, 4), (QList<int>{0, 2, 3, 4}));
    const int net = capture.AddNetChan(QStringLiteral("F"), QStringLiteral("rtsp://u:pw@127.0.0.1:1/f"));
    EXPECT_EQ(PaneChannels(capture, {QStringLiteral("A"), QStringLiteral("B")}, 4), (QList<int>{2, 3, 4, net}));

    CChannelChooserDlg dialog(capture, {0, 1, 2, 3}, 4);
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("F (rtsp://127.0.0.1:1/f)"));
    list->item(4)->setCheckState(Qt::Checked);  // a fifth: taken back
    EXPECT_EQ(dialog.Chosen(), (QList<int>{0, 1, 2, 3}));
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(5)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.Chosen(), (QList<int>{1, 2, 3, net}));
    EXPECT_EQ(dialog.Unchosen(), (QStringList{QStringLiteral("A"), QStringLiteral("E")}));
}

}  // namespace
