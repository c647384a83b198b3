/*
 * The document operations of Brev, each forwarded to the BVOpenDocuments that host holds, so every
 * one needs host set. The wrappers only adapt types, casting the index to unsigned and the dialog
 * button to int, or pick a flag for the forwarded call. LoadStock alone has its own steps: it
 * finds a compressed layout by name, decompresses it and hands the text on with a path under the
 * document folder.
 */
#include "BVDocument.h"
#include "BVExportNotification.h"
#include "BVFileMenuNotification.h"
#include "BVHandOffRefusedNotification.h"
#include "BVStockLayouts.h"
#include "Brev.h"
#include "BrevHost.h"

#include "z_Codec.h"
#include "z_File.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

const std::vector<Poco::AutoPtr<BVDocument>>& Brev::GetDocuments() const
{
    return host->GetDocuments().GetDocuments();
}

unsigned Brev::GetCurrentIndex() const
{
    // The index is cast to unsigned to match the interface used by callers.
    return static_cast<unsigned>(host->GetDocuments().GetCurrentIndex());
}

BVOpenDocuments& Brev::GetOpenDocuments()
{
    return host->GetDocuments();
}

BVApplicationModes& Brev::GetModes()
{
    return host->GetModes();
}

void Brev::SelectDocument(unsigned index)
{
    host->GetDocuments().SelectDocument(index);
}

void Brev::NewDocument()
{
    host->GetDocuments().NewDocument();
}

void Brev::ReplaceCurrentDocument(const Poco::AutoPtr<BVDocument>& document)
{
    host->GetDocuments().ReplaceCurrentDocument(document);
}

void Brev::CloseDocument(unsigned index)
{
    host->GetDocuments().CloseDocument(index);
}

void Brev::UpdateTitle()
{
    host->GetDocuments().UpdateTitle();
}

void Brev::LoadDocument(const std::string& path)
{
    host->GetDocuments().LoadDocument(path);
}

void Brev::SaveDocument(const std::string& path)
{
    host->GetDocuments().SaveDocument(path);
}

void Brev::LoadStock(const std::string& name)
{
    logger->debug("LoadStock: '%s'...", name);
    const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
    // An empty name or an unknown layout returns without a log entry or dialog.
    if (name.empty() || entry.data == nullptr)
        return;
    std::string xml;
    try
    {
        xml = z::DecompressData(reinterpret_cast<const char*>(entry.data), static_cast<std::size_t>(entry.size));
    }
    catch (const Poco::Exception& e)
    {
        // A layout that fails to decompress is logged and nothing is opened.
        logger->error("LoadStock: %s", e.displayText());
        return;
    }
    // The path is the document folder joined with the layout's name, for example "<doc
    // folder>/name", and is given with the text.
    host->GetDocuments().LoadDocumentText(xml, z::JoinPath(App::GetDocPath(), name));
}

void Brev::ConfirmSaveChanges(int mode, unsigned index)
{
    host->GetDocuments().ConfirmSaveChanges(mode, index);
}

void Brev::ExportImage()
{
    host->GetDocuments().ExportImage();
}

void Brev::OnFileNotification(z::FileNotification* notification)
{
    // The first of the two keys present wins, so export_xml takes precedence over export_csv; the
    // flag stays empty when neither is present.
    std::string flag;
    for (const char* key : {"export_xml", "export_csv"})
        if (notification->GetProperties().count(key) != 0)
        {
            flag = key;
            break;
        }
    host->GetDocuments().OnFile(notification->GetKind(), notification->GetPath(), flag);
}

void Brev::OnHandOffRefusedNotification(BVHandOffRefusedNotification*)
{
    ShowErrorDialog(BVOpenDocuments::kOpenErrorText);
}

void Brev::OnFileMenuNotification(BVFileMenuNotification* notification)
{
    host->GetDocuments().OnFileMenu(notification->GetKind());
}

void Brev::OnExportNotification(BVExportNotification* notification)
{
    host->GetDocuments().OnExport(notification->GetKind());
}

void Brev::OnQuit(z::QuitNotification*)
{
    // The save-changes walk before quitting runs in BVOpenDocuments.
    host->GetDocuments().OnQuit();
}

bool Brev::OnSaveChangesButton(const void*, const z::GUIDialogButton::Type& button)
{
    // The alert's buttons number as the prompt's: OK saves, Cancel cancels, Other does not save.
    host->GetDocuments().OnSaveChangesButton(static_cast<int>(button));
    return true;
}

bool Brev::OnReplaceButton(const void*, const z::GUIDialogButton::Type& button)
{
    // OK replaces; Cancel and Escape keep the file.
    host->GetDocuments().OnReplaceButton(static_cast<int>(button));
    return true;
}
