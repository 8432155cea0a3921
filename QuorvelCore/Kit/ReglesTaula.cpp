#include "Kit/ReglesTaula.h"

#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <cmath>

namespace ReglesTaula {

double ampleMinim(const QList<Columna> &columnes)
{
    double w = 0;
    for (const auto &c : columnes)
        w += c.ample.value_or(amplePerDefecte);
    if (columnes.size() > 1)
        w += espaiColumnes * double(columnes.size() - 1);
    return w;
}

Amplades amplades(const QList<Columna> &columnes, double ofert)
{
    Amplades r;
    const double minim = ampleMinim(columnes);
    r.desplaca = minim > ofert;
    double fixos = columnes.size() > 1 ? espaiColumnes * double(columnes.size() - 1) : 0;
    int flexibles = 0;
    for (const auto &c : columnes) {
        if (c.ample)
            fixos += *c.ample;
        else
            ++flexibles;
    }
    double flex = amplePerDefecte;
    if (!r.desplaca && flexibles > 0 && std::isfinite(ofert))
        flex = (ofert - fixos) / flexibles;
    for (const auto &c : columnes)
        r.amples.append(c.ample.value_or(flex));
    return r;
}

std::optional<int> OrdreLocal::direccio(int i, const Config &c) const
{
    if (c.ordreDe)
        return c.ordreDe(i);
    if (!m_col && c.servidor && c.servidor->clau) {
        const auto k = c.servidor->clau(i);
        if (k && c.servidor->actual && *k == *c.servidor->actual)
            return -1;
    }
    if (c.valor && m_col && *m_col == i)
        return m_desc ? -1 : 1;
    return std::nullopt;
}

Clic OrdreLocal::clica(int i, const Config &c)
{
    if (c.alClicarCapcalera)
        return {Clic::Accio::fora, {}};
    std::optional<QString> k;
    if (c.servidor && c.servidor->clau)
        k = c.servidor->clau(i);
    if (k) {
        if (m_col || !c.servidor->actual || *k != *c.servidor->actual) {
            m_col.reset();
            return {Clic::Accio::servidor, *k};
        }
    }
    if (m_col && *m_col == i) {
        m_desc = !m_desc;
    } else {
        m_col = i;
        m_desc = !k.has_value();
    }
    return {Clic::Accio::local, {}};
}

QString clau(const QList<Columna> &columnes, int i)
{
    if (i >= 0 && i < columnes.size() && columnes.at(i).clau)
        return *columnes.at(i).clau;
    return QStringLiteral("c") + QString::number(i);
}

std::optional<int> index(const QList<Columna> &columnes, const QString &k)
{
    for (int i = 0; i < columnes.size(); ++i)
        if (clau(columnes, i) == k)
            return i;
    return std::nullopt;
}

QList<int> visibles(const QList<Columna> &columnes, const EstatTaula &estat)
{
    QList<int> r;
    for (int i = 0; i < columnes.size(); ++i)
        if (i == 0 || !estat.ocultes.contains(clau(columnes, i)))
            r.append(i);
    return r;
}

double pad(const QString &dens)
{
    if (dens == QLatin1String("compacta"))
        return 2;
    if (dens == QLatin1String("comoda"))
        return 9;
    return 5;
}

Processades processa(qsizetype nFiles, const QList<Columna> &columnes, const EstatTaula &estat,
    const QString &filtre, bool totes, const ValorFn &valor, const TextFn &text, std::optional<int> suma)
{
    QList<qsizetype> files;
    files.reserve(nFiles);
    for (qsizetype i = 0; i < nFiles; ++i)
        files.append(i);
    files = Taules::filtra(files, filtre, text);
    Processades r;
    r.ordenades = Taules::ordena(files, estat.ordre, [&](qsizetype fila, const QString &k) {
        const auto i = index(columnes, k);
        return i ? valor(fila, *i) : ValorCela::text(QString());
    });
    const auto g = estat.grup.isEmpty() ? std::nullopt : index(columnes, estat.grup);
    if (g) {
        const int col = *g;
        std::function<std::optional<double>(const qsizetype &)> sumaFn;
        if (suma && *suma >= 0 && *suma < columnes.size()) {
            const int s = *suma;
            sumaFn = [&valor, s](const qsizetype &f) { return valor(f, s).comNumero(); };
        }
        const auto grups = Taules::agrupa<qsizetype>(
            r.ordenades, [&valor, col](const qsizetype &f) { return valor(f, col).comText(); }, sumaFn);
        QList<GrupFiles> gs;
        for (const auto &gr : grups)
            gs.append({gr.nom, gr.files, gr.total});
        r.grups = std::move(gs);
        return r;
    }
    if (totes || !filtre.isEmpty() || r.ordenades.size() <= tall)
        r.mostrades = r.ordenades;
    else
        r.mostrades = r.ordenades.mid(0, tall);
    return r;
}

QString capGrup(const GrupFiles &g, const QList<Columna> &columnes, std::optional<int> suma)
{
    const QString punt = QStringLiteral(" · ");
    QString t = g.nom + punt + QString::number(g.files.size()) + QLatin1Char(' ') + tr("files");
    if (suma && *suma >= 0 && *suma < columnes.size())
        t += punt + columnes.at(*suma).titol + QLatin1Char(' ') + formataFix(g.total, 0);
    return t;
}

} // namespace ReglesTaula
