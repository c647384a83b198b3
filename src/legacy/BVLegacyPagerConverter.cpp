/*
 * Builds the pager at the document root and one GROUP page per legacy "tabpage", then passes each
 * page's "control" children to the control converter. With two or more pages, PageSwitching
 * gathers page by page the receive addresses, the MIDI matchers and the text of script lookup
 * lines. Its Finish turns these into pager scripts, or into one numbered OSC message when pages
 * are named 1, 2 and so on with no custom address. The shared conversion's controlCount bounds how
 * many pages and controls are made, and the version decides which texts are base64.
 */
#include "BVLegacyPagerConverter.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVLegacyControlConverter.h"
#include "BVLegacyConversion.h"
#include "BVLegacyMessages.h"
#include "BVLegacyScripts.h"
#include "BVLegacyTables.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_Codec.h"
#include "z_Log.h"
#include "z_MIDIMessage.h"
#include "z_XML.h"

#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <string>
#include <vector>

namespace
{

using Control = Poco::AutoPtr<BVControl>;

// The caller picks base64 from a version threshold; a missing attribute leaves the text empty
// before any decoding.
std::string ReadPagerText(const Poco::XML::Element* element, const std::string& name, bool base64)
{
    std::string text;
    z::XMLGetAttribute(element, name, text);
    return base64 ? z::Base64Decode(text) : text;
}

// Every "tabpage" element of the document, in document order; iterative, so nesting depth
// costs no stack.
std::vector<const Poco::XML::Element*> FindPages(const Poco::XML::Document& xml)
{
    std::vector<const Poco::XML::Element*> pages;
    const Poco::XML::Node* node = xml.documentElement();
    // Remembered so that the walk never climbs above the document element.
    const Poco::XML::Node* root = node;
    while (node)
    {
        // Pages are collected wherever they nest, including tabpages inside other tabpages.
        if (node->nodeType() == Poco::XML::Node::ELEMENT_NODE && node->nodeName() == "tabpage")
            pages.push_back(static_cast<const Poco::XML::Element*>(node));
        // Depth first: a node's children are visited before its next sibling.
        if (node->firstChild())
        {
            node = node->firstChild();
            continue;
        }
        // Climbs until an ancestor has a next sibling; reaching the root ends the walk.
        while (node && node != root && !node->nextSibling())
            node = node->parentNode();
        node = (node && node != root) ? node->nextSibling() : nullptr;
    }
    return pages;
}

Poco::AutoPtr<BVOSCMessageDesc> AddReceiveOSC(BVControl& pager, const std::string& address)
{
    // The message is receive-only, and its path is the whole address as one constant.
    Poco::AutoPtr<BVOSCMessageDesc> message = new BVOSCMessageDesc();
    message->path = {BVLegacyMessages::Constant(address)};
    message->send = false;
    pager.GetOSCMessages().push_back(message);
    return message;
}

// Text of the page-switching lookup tables and what the pager receives.
class PageSwitching
{
public:
    PageSwitching(BVControl& pager, BVLegacyConversion& conversion) : pager(pager), c(conversion)
    {
    }

    void AddPage(const Poco::XML::Element* page, int index)
    {
        // Names are base64 from version 9 on, custom addresses from version 13 on.
        const std::string name = ReadPagerText(page, "name", c.version >= 9);
        const std::string customAddress = ReadPagerText(page, "osc_cs", c.version >= 13);
        float scale = 1.0f;
        // scalet stays 1 when absent, and it goes into both script lines of the custom address.
        z::XMLGetAttributeFloat(page, "scalet", scale);

        // Every page is received on /name, even when it has a custom address as well.
        AddReceiveOSC(pager, "/" + name);
        if (!customAddress.empty())
        {
            receiveOSCLines += BVLegacyScripts::PagerReceiveOSCLine(customAddress, scale, index);
            sendOSCLines += BVLegacyScripts::PagerSendOSCLine(index, customAddress, scale);
            Poco::AutoPtr<BVOSCMessageDesc> message = AddReceiveOSC(pager, customAddress);
            // The custom address is received with the constant argument 1.
            message->arguments = {BVLegacyMessages::Constant("1")};
            // A single custom address rules out the numbered shortcut for the whole pager.
            numbered = false;
            custom = true;
        }
        else if (numbered)
        {
            // Stays true only while every name so far equals its 1-based position, like "1", "2",
            // "3". Once one name differs, it stays false.
            numbered = name == std::to_string(index + 1);
        }
        AddMIDI(page, index);
    }

    void Finish()
    {
        // The OSC receive script is appended even when no custom address added any lines.
        BVLegacyScripts::AppendScript(pager, BVLegacyScripts::PagerReceiveOSCScript(receiveOSCLines));
        if (anyMIDI)
            BVLegacyScripts::AppendScript(pager, BVLegacyScripts::PagerReceiveMIDIScript(receiveMIDILines));
        if (numbered && !custom)
        {
            // Pages named 1, 2... are announced by number; nothing else needs a script.
            Poco::AutoPtr<BVOSCMessageDesc> message = new BVOSCMessageDesc();
            BVMessagePartial page;
            page.type = BVMessagePartial::VALUE;
            page.value = "page";
            page.conversion = BVProperty::FLOAT;
            // The page value is scaled onto 1 to 2, so pages are numbered from 1: the third page
            // sends /3.
            page.scaleMin = 1.0f;
            page.scaleMax = 2.0f;
            message->path = {BVLegacyMessages::Constant("/"), page};
            // Send-only, fired on any change of the page.
            message->receive = false;
            message->triggers["page"] = BVTriggerCondition::ANY;
            pager.GetOSCMessages().push_back(message);
            // Without MIDI nothing else needs sending, so the value-changed script is left out.
            if (!anyMIDI)
                return;
        }
        // The send script gets both MIDI and OSC lines, either of which may be empty.
        BVLegacyScripts::AppendScript(pager, BVLegacyScripts::PagerValueChangedScript(sendMIDILines, sendOSCLines));
    }

private:
    void AddMIDI(const Poco::XML::Element* page, int index)
    {
        std::uint32_t type = 0;
        // A missing midi_type, or a type of 9, leaves the page without MIDI.
        if (!z::XMLGetAttributeUInt(page, "midi_type", type) || type == 9)
            return;
        std::uint32_t channel = 0;
        std::uint32_t data1 = 0;
        std::uint32_t data2 = 0;
        z::XMLGetAttributeUInt(page, "midi_channel", channel);
        z::XMLGetAttributeUInt(page, "midi_data1", data1);
        // Only data2t is read for a page, and it becomes the fixed data2 of its message.
        z::XMLGetAttributeUInt(page, "midi_data2t", data2);
        // Legacy channels count from 1; a channel of 0 stays 0.
        if (channel > 0)
            --channel;
        const std::uint32_t status = c.tables.GetMIDIStatus(type);
        // Without a status there are no bytes to match or send.
        if (status == 0)
        {
            z::LogWarning(c.logger, "Page %?d: MIDI type %u has no message", index, type);
            return;
        }
        // Out-of-range values are logged and skipped, since the bytes could not be built.
        if (!BVLegacyMessages::FitsMIDIMessage(status, channel, data1, data2))
        {
            z::LogWarning(c.logger, "Page %?d: MIDI channel or data out of range", index);
            return;
        }

        const z::MIDIMessage midi(static_cast<int>(channel), static_cast<int>(status), static_cast<int>(data1),
                                  static_cast<int>(data2));
        // The bytes are read from the packed form lowest byte first, up to the message length. For
        // example, bytes 176, 7 and 100 give the key "176-7-100" and the table "{176,7,100}".
        const auto packed = static_cast<std::uint32_t>(midi.GetPacked());
        std::string key;
        std::string table = "{";
        for (std::size_t i = 0; i < midi.GetLength(); ++i)
        {
            const std::string byte = std::to_string((packed >> (8 * i)) & 0xFF);
            key += (i ? "-" : "") + byte;
            table += (i ? "," : "") + byte;
        }
        table += "}";
        // The key lets received MIDI find this page index; the table holds the bytes to send when
        // this page is chosen.
        receiveMIDILines += BVLegacyScripts::PagerReceiveMIDILine(key, index);
        sendMIDILines += BVLegacyScripts::PagerSendMIDILine(index, table);

        // A receive-only message with the page's exact bytes; the NOTE_ON passed in is replaced by
        // the assignment below.
        Poco::AutoPtr<BVMIDIMessageDesc> message = new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON);
        message->message = midi;
        message->send = false;
        pager.GetMIDIMessages().push_back(message);
        // Tells Finish to add the MIDI receive script and the value-changed script.
        anyMIDI = true;
    }

    BVControl& pager;
    BVLegacyConversion& c;
    std::string receiveOSCLines;
    std::string sendOSCLines;
    std::string receiveMIDILines;
    std::string sendMIDILines;
    // True until a page breaks the 1, 2... naming or has a custom address.
    bool numbered = true;
    bool custom = false;
    // Set once any page gets a MIDI message.
    bool anyMIDI = false;
};

z::ColorRGBA Darkened(z::ColorRGBA color, float factor)
{
    // Only red, green and blue are scaled, and alpha stays: (1, 0.8, 0) by 0.25 gives (0.25, 0.2,
    // 0).
    color.r *= factor;
    color.g *= factor;
    color.b *= factor;
    return color;
}

// The tab's label and colours, which the format has from version 16 on.
void ReadTab(const Poco::XML::Element* xml, BVControl& page, BVControl& pager, const BVLegacyTables& tables)
{
    std::string inactiveText;
    std::string activeText;
    std::string inactiveColor;
    std::string activeColor;
    // Text sizes default to 14 when the attributes are absent.
    std::int32_t inactiveSize = 14;
    std::int32_t activeSize = 14;
    bool inactiveBackground = false;
    bool activeBackground = false;
    z::XMLGetAttribute(xml, "li_t", inactiveText);
    z::XMLGetAttribute(xml, "la_t", activeText);
    z::XMLGetAttribute(xml, "li_c", inactiveColor);
    z::XMLGetAttribute(xml, "la_c", activeColor);
    z::XMLGetAttributeInt(xml, "li_s", inactiveSize);
    z::XMLGetAttributeInt(xml, "la_s", activeSize);
    z::XMLGetAttributeBool(xml, "li_b", inactiveBackground);
    z::XMLGetAttributeBool(xml, "la_b", activeBackground);

    // Colours are set only when given; otherwise the page keeps the defaults its caller set.
    if (!inactiveColor.empty())
    {
        const z::ColorRGBA color = tables.GetColor(inactiveColor);
        page.SetProperty("textColorOff", color);
        if (inactiveBackground)
            page.SetProperty("tabColorOff", Darkened(color, 0.15f));
    }
    if (!activeColor.empty())
    {
        const z::ColorRGBA color = tables.GetColor(activeColor);
        page.SetProperty("textColorOn", color);
        if (activeBackground)
            page.SetProperty("tabColorOn", Darkened(color, 0.25f));
    }
    // The active label wins over the inactive one, and either is stored as base64 text.
    const std::string& label = !activeText.empty() ? activeText : inactiveText;
    if (!label.empty())
    {
        page.SetProperty("tabLabel", z::Base64Decode(label));
        // One labelled tab is enough to turn labels on for the whole pager.
        pager.SetProperty("tabLabels", true);
    }
    // Sizes go on the pager and are shared by all tabs, so the last page read decides them.
    pager.SetProperty("textSizeOff", static_cast<int>(inactiveSize));
    pager.SetProperty("textSizeOn", static_cast<int>(activeSize));
}

}

void BVLegacyPagerConverter::ConvertLegacyPager(const Poco::XML::Document& xml, BVDocument& document,
                                                BVLegacyConversion& c)
{
    // The pager and every page span the root size read from the layout header.
    const z::Rectangle<float> pageFrame(0.0f, 0.0f, c.rootWidth, c.rootHeight);
    Control pager = new BVControl(BVControlType::PAGER, pageFrame, z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    pager->SetName("pager1");
    pager->SetProperty("grabFocus", false);
    pager->SetProperty("tabbar", true);
    pager->SetProperty("tabLabels", false);
    if (c.options.classicStyle)
        pager->SetProperty("cornerRadius", 3.0f);
    document.root->AddChild(pager);
    // The pager counts against the control limit like any other control.
    ++c.controlCount;

    std::vector<const Poco::XML::Element*> pages = FindPages(xml);
    if (pages.empty())
        return;
    // Each page is a control, so pages beyond the limit could never all be built.
    if (pages.size() > BVLegacyConversion::kMaxControls)
    {
        z::LogError(c.logger, "Layout holds %z pages: importing the first %z", pages.size(),
                    BVLegacyConversion::kMaxControls);
        pages.resize(BVLegacyConversion::kMaxControls);
    }

    // A single page needs no switching scripts or messages.
    if (pages.size() >= 2)
    {
        PageSwitching switching(*pager, c);
        for (std::size_t i = 0; i < pages.size(); ++i)
            switching.AddPage(pages[i], static_cast<int>(i));
        switching.Finish();
    }

    for (const Poco::XML::Element* xmlPage : pages)
    {
        // Checked before every page, since converted controls share the same count. The flag keeps
        // the error to one log line per conversion.
        if (c.controlCount >= BVLegacyConversion::kMaxControls)
        {
            if (!c.controlLimitReported)
                z::LogError(c.logger, "Layout holds more than %z controls: skipping the rest",
                            BVLegacyConversion::kMaxControls);
            c.controlLimitReported = true;
            break;
        }
        Control page = new BVControl(BVControlType::GROUP, pageFrame, z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
        // Pages start with grey tabs and white text; ReadTab may replace these from version 16 on.
        page->SetProperty("interactive", false);
        page->SetProperty("tabColorOff", z::ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
        page->SetProperty("tabColorOn", z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        page->SetProperty("textColorOff", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
        page->SetProperty("textColorOn", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
        page->SetName(ReadPagerText(xmlPage, "name", c.version >= 9));
        pager->AddChild(page);
        ++c.controlCount;
        if (c.version >= 16)
            ReadTab(xmlPage, *page, *pager, c.tables);
        // Only the page's direct "control" children are converted, in document order.
        for (const Poco::XML::Element* element : z::XMLGetChildElements(xmlPage, "control"))
            BVLegacyControlConverter::ConvertLegacyControl(element, *page, c);
    }
}
