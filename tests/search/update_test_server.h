// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small HTTP server on 127.0.0.1 for the update check's tests, and a stand-in user who answers
// the next message box the way a user would.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

struct Response {
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray Body;
    QByteArray ExtraHeaders;
    bool Silent = false;  // accept the connection and never answer
};

Response Reply(const QByteArray& body) { return Response{200, "OK", body, {}, false}; }

// A one-request-per-connection HTTP server. `log` gathers "<name> <target>" of every
// request of all servers sharing it, in the order they came.
class HttpServer : public QObject {
public:
    HttpServer(const QByteArray& name, QList<QByteArray>* log) : m_name(name), m_log(log) {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
        });
    }
    void setScript(const QList<Response>& script) { m_script = script; }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(port()); }
    const QList<QByteArray>& targets() const { return m_targets; }
    // The whole head of every request (request line and header lines).
    const QList<QByteArray>& heads() const { return m_heads; }

private:
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        auto served = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, served] {
            // One request per connection: anything after it is not read.
            if (*served) return;
            *received += socket->readAll();
            if (!received->contains("\r\n\r\n")) return;
            *served = true;
            const QList<QByteArray> requestLine =
                received->left(received->indexOf("\r\n")).split(' ');
            const QByteArray target = requestLine.value(1);
            m_targets.push_back(target);
            m_heads.push_back(received->left(received->indexOf("\r\n\r\n") + 2));
            if (m_log) m_log->push_back(m_name + ' ' + target);
            const Response response = m_script.isEmpty()
                                          ? Reply("")
                                          : m_script.value(m_targets.size() - 1, m_script.last());
            if (response.Silent) return;
            socket->write("HTTP/1.1 " + QByteArray::number(response.Status) + ' ' +
                          response.Reason +
                          "\r\nContent-Length: " + QByteArray::number(response.Body.size()) +
                          "\r\nContent-Type: text/html\r\nConnection: close\r\n" +
                          response.ExtraHeaders + "\r\n" + response.Body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_name;
    QList<QByteArray>* m_log;
    QList<Response> m_script;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_heads;
};

// Answers the next message box that comes up with `button`, noting what it showed.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) : m_button(button) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            m_timer.stop();
            Shown = true;
            Name = box->objectName();
            Caption = box->windowTitle();
            Text = box->text();
            Buttons = box->standardButtons();
            QTest::mouseClick(box->button(m_button), Qt::LeftButton);
        });
        m_timer.start(10);
    }
    bool Shown = false;
    QString Name;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons;

private:
    QTimer m_timer;
    QMessageBox::StandardButton m_button;
};

}  // namespace
