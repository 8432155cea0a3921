#pragma once

// Many rows the backend sends carry no key of their own, and two equal rows
// can come in one list. Tables and repeated views still need one identity per
// row: its position in the list it came from.

#include <QList>

template <typename T> struct Numerat {
    qsizetype id = 0; // position in the list, from 0
    T valor;
    // Rows are the same row exactly when their positions are equal.
    bool operator==(const Numerat &o) const { return id == o.id; }
};

template <typename T> QList<Numerat<T>> numerats(const QList<T> &files)
{
    QList<Numerat<T>> fora;
    fora.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        fora.append(Numerat<T>{i, files.at(i)});
    return fora;
}
