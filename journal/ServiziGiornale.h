#pragma once
// The journal engine's services to the commitment records and the order
// windows: the liquidated and settled amounts of the financial links, the
// replacement of a party in an entry, the posting of an order, the recompute
// after order rows went and the save of an entry built before the journal.

#include "common/run/ServiziSottosistemi.h"

// The journal engine's services to the commitment records.
class ServiziGiornale : public ServiziPrimaNota {
  public:
    Amount ImportoLiquidato(const RigaFinCollegata& riga) override;
    bool IvaStampataDefinitiva(const QDate& Data) override;
    bool ContabilizzaOrdine(const ContabilizzazioneOrdine& Ordine, QString& Esito) override;
    bool RicalcolaCollegati(const QVector<RigaFinCollegata>& Righe, QString& Msg) override;
    void CalcolaImportoSaldato(RigaFinCollegata& riga) override;
    void AggiornaImportoSaldato(const RigaFinCollegata& riga) override;
    bool ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo, bool MantieniTransazione,
                          const QString& Tipo, int NumDoc) override;
    void ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg, const QString& IDFatturaPA) override;
    bool RegistraScrittura(const Scrittura::Registrazione& Voce, QString& Msg, int& NumReg) override;
    // The commitments' and orders' writes into entries (ScrittureCollegatePN.cpp).
    void ImpostaDescrizione(db::Connection& c, int Anno, int NumReg, const QString& Descrizione) override;
    void ImpostaDataPagamentoRitenuta(db::Connection& c, int Anno, int NumReg, const QDate& Data) override;
    void ImpostaContoRiga(db::Connection& c, int Anno, int NumReg, int Riga,
                          const ContoRigaPN& Conto) override;
    void ImpostaRigaFin(db::Connection& c, int Anno, int NumReg, int Riga,
                        const RipartizioneRigaPN& Ripartizione) override;
    void ImpostaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga,
                        const RipartizioneRigaPN& Ripartizione) override;
    void EliminaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga) override;
    void PuntaOrdine(db::Connection& c, int Anno, int NumReg, int Riga, bool Mandato, int AnnoO, int SerieO,
                     int NumRegO) override;
    void RinumeraOrdine(db::Connection& c, bool Mandato, int Anno, int Serie, int Vecchio,
                        int Nuovo) override;
};

// Registers the service (the program's start-up).
void RegistraServiziPrimaNota();
