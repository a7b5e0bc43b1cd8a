// Where core operations report to the user: a text, a caption and an icon.
#pragma once

#include <QString>

enum class MessageIcon { None, Information, Warning, Error };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shown modally with a single OK button.
    virtual void showMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
};
