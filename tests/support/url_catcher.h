#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace testing_support {

// Stands in for the desktop's browser: registered for a URL scheme while it lives, it keeps every
// address it is asked to open instead of opening it.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    explicit UrlCatcher(const QString& scheme);
    ~UrlCatcher() override;

    const QList<QUrl>& opened() const { return m_opened; }

public slots:
    void open(const QUrl& url);

private:
    QString m_scheme;
    QList<QUrl> m_opened;
};

}  // namespace testing_support
