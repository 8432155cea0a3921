/*
 * Flattens the symbol groups into one list of headers, symbol rows and a top drop zone, and keeps
 * one formatted price and change per symbol. setGrups and setTancats rebuild the rows inside a
 * model reset; quotes, live prices and a new locale go through actualitza, which reformats,
 * adjusts the length counts and signals just the rows that changed. m_indexClau and m_posicions
 * hold row numbers, so they are rebuilt together with m_elements.
 */
#include "Llistes/ModelLlista.h"

#include "Directe/PreusViusLlista.h"
#include "Fonaments/Formatadors.h"
#include "Llistes/Llistes.h"
#include "Llistes/PreusFila.h"
#include "Llistes/SeccionsSimbols.h"

#include <algorithm>

namespace {

// The count tables have 48 slots, so a text of 60 graphemes is counted as 47.
int tallat(int n)
{
    return std::clamp(n, 0, 47);
}

} // namespace

ModelLlista::ModelLlista(QObject *parent)
    : QAbstractListModel(parent)
{
    refesElements();
}

int ModelLlista::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_elements.size());
}

QVariant ModelLlista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_elements.size())
        return {};
    const Element &e = m_elements.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        if (e.tipus == Tipus::capcalera)
            return m_grups.at(e.grup).titolVisible();
        if (e.tipus == Tipus::fila)
            return m_grups.at(e.grup).files.at(e.fila).curt;
    }
    if (role == Qt::UserRole)
        return e.clau;
    return {};
}

Qt::ItemFlags ModelLlista::flags(const QModelIndex &index) const
{
    // An invalid index stands for the space off the rows, and it takes drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Element &e = m_elements.at(index.row());
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (e.tipus == Tipus::fila)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

const FilaSimbol *ModelLlista::fila(int i) const
{
    if (i < 0 || i >= m_elements.size() || m_elements.at(i).tipus != Tipus::fila)
        return nullptr;
    const Element &e = m_elements.at(i);
    // The pointer leads into m_grups and is good only until the next setGrups.
    return &m_grups.at(e.grup).files.at(e.fila);
}

const GrupSimbols *ModelLlista::grupDe(int i) const
{
    // The drop zone has grup -1 and so belongs to no group.
    if (i < 0 || i >= m_elements.size() || m_elements.at(i).grup < 0)
        return nullptr;
    return &m_grups.at(m_elements.at(i).grup);
}

const ModelLlista::Textos &ModelLlista::textos(const QString &simbol) const
{
    // A symbol outside the list gets dots of length 1 and no values.
    static const Textos buit{QStringLiteral("·"), QStringLiteral("·"), std::nullopt, std::nullopt, 1, 1, 0};
    const auto it = m_textos.constFind(simbol);
    return it == m_textos.constEnd() ? buit : *it;
}

int ModelLlista::indexDeClau(const QString &clau) const
{
    return m_indexClau.value(clau, -1);
}

void ModelLlista::setGrups(const QList<GrupSimbols> &g)
{
    // An equal list returns early, since a reset costs the view its selection.
    if (g == m_grups)
        return;
    beginResetModel();
    m_grups = g;
    refesElements();
    refesTextos();
    endResetModel();
    Q_EMIT grupsCanviats();
}

void ModelLlista::setTancats(const QSet<QString> &t)
{
    if (t == m_tancats)
        return;
    beginResetModel();
    m_tancats = t;
    refesElements();
    endResetModel();
}

void ModelLlista::refesElements()
{
    m_elements.clear();
    m_indexClau.clear();
    m_posicions.clear();
    const bool daltAmbFiles = std::any_of(m_grups.begin(), m_grups.end(),
        [](const GrupSimbols &g) { return g.titol == seccioDalt && !g.files.isEmpty(); });
    // With no rows in the top section, row 0 becomes a drop zone for it. A group "A" with X and Y
    // then has its header at row 1 and its symbols at 2 and 3.
    if (!daltAmbFiles) {
        m_indexClau.insert(clauFila(seccioDalt, {}), 0);
        m_elements.append({Tipus::zonaDalt, -1, -1, clauFila(seccioDalt, {})});
    }
    QSet<QString> vistos;
    for (int gi = 0; gi < m_grups.size(); ++gi) {
        const GrupSimbols &g = m_grups.at(gi);
        // Two groups of one title are one group to the view.
        if (!g.esVisible() || vistos.contains(g.titol))
            continue;
        vistos.insert(g.titol);
        if (g.titol != seccioDalt) {
            m_indexClau.insert(clauFila(g.titol, {}), int(m_elements.size()));
            m_elements.append({Tipus::capcalera, gi, -1, clauFila(g.titol, {})});
        }
        // A folded group keeps its header and gives no rows, so its symbols get no positions from
        // it.
        if (m_tancats.contains(g.titol))
            continue;
        QSet<QString> files;
        for (int fi = 0; fi < g.files.size(); ++fi) {
            const QString &s = g.files.at(fi).simbol;
            // The key is made from title and symbol, so a repeat within a group would give two
            // rows one key; the first one stands.
            if (files.contains(s))
                continue;
            files.insert(s);
            const QString clau = clauFila(g.titol, s);
            m_indexClau.insert(clau, int(m_elements.size()));
            // A symbol in two groups has two rows, and a price change has to reach both.
            m_posicions[s].append(int(m_elements.size()));
            m_elements.append({Tipus::fila, gi, fi, clau});
        }
    }
}

bool ModelLlista::calcula(const QString &simbol, Textos &t) const
{
    const FontsPreu f{m_preusVius, m_canvisVius, &m_cotitzacions};
    const auto preu = preuDeFila(simbol, f);
    const auto canvi = canviDe(simbol, f);
    // An empty price text forces formatting even when the values are equal; new symbols and
    // setLocale depend on it.
    if (preu == t.preuValor && canvi == t.canviValor && !t.preu.isEmpty())
        return false;
    t.preuValor = preu;
    t.canviValor = canvi;
    t.preu = textPreu(simbol, f, m_locale);
    t.canvi = formataCanvi(canvi);
    t.llargPreu = longitudGrafemes(t.preu);
    t.llargCanvi = longitudGrafemes(t.canvi);
    return true;
}

void ModelLlista::compta(const Textos &t, int signe)
{
    // A text has to be taken out with the same lengths and count it was put in with, or the slots
    // no longer match the rows.
    m_llargsPreu[tallat(t.llargPreu)] += signe * t.vegades;
    m_llargsCanvi[tallat(t.llargCanvi)] += signe * t.vegades;
}

void ModelLlista::refesTextos()
{
    // Every row counts for the widths, folded groups and server groups too.
    QHash<QString, Textos> nous;
    m_llargsPreu.fill(0);
    m_llargsCanvi.fill(0);
    for (const auto &g : m_grups)
        for (const auto &f : g.files) {
            auto it = nous.find(f.simbol);
            if (it == nous.end()) {
                // The old text is carried over so that calcula formats only what changed, while
                // the count starts again from zero.
                Textos t = m_textos.value(f.simbol);
                t.vegades = 0;
                calcula(f.simbol, t);
                it = nous.insert(f.simbol, t);
            }
            ++it->vegades;
        }
    m_textos = std::move(nous);
    for (const auto &t : std::as_const(m_textos))
        compta(t, 1);
    refesAmplades();
}

void ModelLlista::refesAmplades()
{
    const auto llarg = [](const std::array<int, 48> &a) {
        // The highest slot in use is the longest text. If the only text of length 8 shrinks to 6,
        // slot 8 drops to 0 and the column can narrow without a scan of the symbols.
        for (int i = 47; i > 0; --i)
            if (a[i] > 0)
                return i;
        return 0;
    };
    const double u = ampleDeLongitud(llarg(m_llargsPreu), m_colUltim);
    const double d = ampleDeLongitud(llarg(m_llargsCanvi), m_colDia);
    if (u != m_ampleUltim || d != m_ampleDia) {
        m_ampleUltim = u;
        m_ampleDia = d;
        Q_EMIT ampladesCanviades();
    }
}

void ModelLlista::setCaps(double colUltim, double colDia)
{
    m_colUltim = colUltim;
    m_colDia = colDia;
    refesAmplades();
}

void ModelLlista::actualitza(const QList<QString> &simbols)
{
    m_tocades = 0;
    QList<int> files;
    for (const QString &s : simbols) {
        const auto it = m_textos.find(s);
        if (it == m_textos.end())
            continue;
        Textos t = *it;
        // A symbol listed twice is handled once: the second time the stored values are already
        // equal, so its rows are not queued again.
        if (!calcula(s, t))
            continue;
        // The old lengths leave the counts before the entry is overwritten.
        compta(*it, -1);
        compta(t, 1);
        *it = t;
        const auto p = m_posicions.constFind(s);
        if (p != m_posicions.constEnd())
            files.append(*p);
    }
    refesAmplades();
    m_tocades = int(files.size());
    if (files.isEmpty())
        return;
    std::sort(files.begin(), files.end());
    // Contiguous runs of changed rows go out as one signal each.
    int inici = files.first();
    int fi = inici;
    // The loop goes one step past the end to send the last run: rows 2, 3, 4 and 7 go out as 2 to
    // 4 and 7 to 7.
    for (qsizetype i = 1; i <= files.size(); ++i) {
        if (i < files.size() && files.at(i) == fi + 1) {
            fi = files.at(i);
            continue;
        }
        Q_EMIT dataChanged(index(inici), index(fi), {Qt::DisplayRole});
        if (i < files.size())
            inici = fi = files.at(i);
    }
}

void ModelLlista::setCotitzacions(const QHash<QString, Cotitzacio> &c)
{
    m_cotitzacions = c;
    actualitza(m_textos.keys());
}

void ModelLlista::setViu(PreusViusLlista *viu)
{
    // The old source is cut off first, or its signals would go on triggering updates.
    if (m_viu)
        disconnect(m_viu, nullptr, this, nullptr);
    m_viu = viu;
    if (viu)
        connect(viu, &PreusViusLlista::canviat, this,
            [this] { publicacio(&m_viu->preus(), &m_viu->canvis(), m_viu->darrersCanviats()); });
    publicacio(viu ? &viu->preus() : nullptr, viu ? &viu->canvis() : nullptr, {});
}

void ModelLlista::publicacio(
    const QHash<QString, double> *preus, const QHash<QString, double> *canvis, const QList<QString> &canviats)
{
    // Only the addresses are kept, so both hashes have to live until the next call replaces them.
    m_preusVius = preus;
    m_canvisVius = canvis;
    // An empty list of changes means that every symbol is checked.
    actualitza(canviats.isEmpty() ? m_textos.keys() : canviats);
}

void ModelLlista::setLocale(const QLocale &l)
{
    m_locale = l;
    // Only the text is cleared. The old length stays, because actualitza needs it to take the old
    // text out of the counts.
    for (auto &t : m_textos)
        t.preu.clear();
    actualitza(m_textos.keys());
}

QStringList ModelLlista::simbolsDeLaLlista() const
{
    QSet<QString> unics;
    for (const auto &g : m_grups)
        for (const auto &f : g.files)
            unics.insert(f.simbol);
    QStringList r(unics.begin(), unics.end());
    // QString's operator< compares UTF-16 code units; code points order
    // differs only past the surrogates, which symbols do not use.
    std::sort(r.begin(), r.end());
    return r;
}

QStringList ModelLlista::clausPropies() const
{
    // Built from the groups, not the rows, so folded groups are included and a symbol repeated in
    // a group gives its key twice.
    QStringList r;
    for (const auto &g : m_grups)
        if (g.propi)
            for (const auto &f : g.files)
                r.append(clauFila(g.titol, f.simbol));
    return r;
}

#include "moc_ModelLlista.cpp"
