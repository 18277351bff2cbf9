#pragma once
// The in-house management's services to the other subsystems (start-up, the
// services record, the value lists, the customers and invoices windows),
// registered at the program's start-up. The window parts that are not built
// yet say they are not available.

#include "common/run/ServiziSottosistemi.h"

class ServiziInternaRegistrati : public ServiziInterna {
  public:
    void CaricaTabellaProdotti() override;
    QVector<VoceCodice> Prodotti() override;
    QVector<VoceCodice> TipiPrivacy() override;
    void ImpostazioneFendri(claTabPrestazione& prestazione) override;

    bool PreparaContratti(QWidget* pagina, const claAutorizzazione& diritti) override;
    void CaricaContratti(QWidget* pagina, qint32 CliFor) override;
    bool SalvaContratto(QWidget* pagina) override;
    void MostraContratti(qint32 CliFor, QString& attivi, QString& scaduti) override;
    QColor ColoreStatoContratto(const QString& stato, std::optional<int> giorniScadenza) override;
    void EsportaStatisticaExcel(const QAbstractItemModel& elenco, int vista) override;
    void RinnovoHD(qint32 CliFor) override;
    void ApriPartiTel(qint32 CliFor) override;

    void EseguiUtilita(QWidget* finestra, const QString& comando) override;
    void EsportaFattureDaEmettere(QWidget* finestra) override;
    void EsportaQuery(QWidget* finestra, const QString& chiave) override;
    void ImportaSolleciti(QWidget* finestra) override;
    void ImpostaTestoProposta(QWidget* finestra) override;
    bool PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) override;

    void EliminaChiamateCliFor(db::Connection& c, qint32 CliFor) override;
};

void RegistraServiziInterna();
