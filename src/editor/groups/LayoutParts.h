// Small builders shared by the groups and lanes page layouts.
#pragma once

#include "widgets/Labels.h"
#include "widgets/ListControls.h"
#include "widgets/Looks.h"
#include "widgets/PageCanvas.h"

namespace GroupsLayout {

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Bordered bold captions, left-aligned.
inline ElidedLabel* caption(PageCanvas* page, const char* name, const QString& text, const QRect& rect)
{
    auto* label = named(new ElidedLabel(text), name);
    Looks::styleCaption(label);
    page->place(label, rect);
    return label;
}

// Bordered bold texts, centred: banners, list titles and the lanes page's labels.
inline ElidedLabel* banner(PageCanvas* page, const char* name, const QString& text, const QRect& rect)
{
    auto* label = named(new ElidedLabel(text), name);
    Looks::styleBanner(label);
    page->place(label, rect);
    return label;
}

inline DropDownList* dropDown(PageCanvas* page, DropDownList* list, const char* name, const QRect& rect)
{
    named(list, name);
    list->setFont(fontFor(FontRole::DropDown));
    page->place(list, rect);
    return list;
}

} // namespace GroupsLayout
