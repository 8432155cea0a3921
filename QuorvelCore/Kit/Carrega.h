#pragma once

// The state of one load of a screen's data, held by the view that shows it:
// the data, the one line of a failure, or a load running with nothing yet.

#include <QString>

#include <utility>
#include <variant>

template <typename T> class Carrega {
public:
    enum class Cas { dades, error, carregant };

    static Carrega dades(T valor) { return Carrega(Valor(std::in_place_index<0>, std::move(valor))); }
    static Carrega error(QString text) { return Carrega(Valor(std::in_place_index<1>, std::move(text))); }
    static Carrega carregant() { return Carrega(Valor(std::in_place_index<2>)); }

    Cas cas() const { return static_cast<Cas>(m_v.index()); }
    bool esDades() const { return m_v.index() == 0; }
    bool esError() const { return m_v.index() == 1; }
    bool esCarregant() const { return m_v.index() == 2; }

    // The payload of the matching case, or null.
    const T *valor() const { return std::get_if<0>(&m_v); }
    T *valor() { return std::get_if<0>(&m_v); }
    const QString *textError() const { return std::get_if<1>(&m_v); }

private:
    using Valor = std::variant<T, QString, std::monostate>;
    explicit Carrega(Valor v)
        : m_v(std::move(v))
    {
    }
    Valor m_v;
};
