#include "symbols/TankShape.h"

#include "symbols/SymbolParts.h"

#include <random>

IMPLEMENT_SERIAL(CTankShape, CAnimatedSymbolShape, 0)

using namespace SymbolParts;

CTankShape::CTankShape() : CAnimatedSymbolShape(TYPE_ID, RES_ID, PERIOD_MS, 0) {}

CTankShape::CTankShape(const CTankShape& src) : CAnimatedSymbolShape(src) {}

CFODrawShape* CTankShape::Copy() const
{
    return new CTankShape(*this);
}

void CTankShape::ClearParts()
{
    m_pStirrer = nullptr;
}

void CTankShape::OnCreated()
{
    AddTankPorts(this);
}

void CTankShape::SaveState()
{
    if (CFODrawShape* stirrer = GetStirrer())
        m_ptCenter = CenterOf(stirrer);
}

void CTankShape::ResetState()
{
    m_ptCenter = CPoint(-1, -1);
}

BOOL CTankShape::DoAnimate()
{
    CFODrawShape* stirrer = GetStirrer();
    if (!stirrer)
        return FALSE;
    // One seed a run, so the angle is the same every tick and the stirrer turns at a steady rate.
    static const int turn = TurnOfSeed(std::random_device{}());
    m_nStep = turn;
    // A step outside a running timer turns about where the stirrer stands.
    if (m_ptCenter == CPoint(-1, -1))
        SaveState();
    if (m_nStep != 0)
        stirrer->RotateShape(m_nStep, m_ptCenter.x, m_ptCenter.y);
    return TRUE;
}

int CTankShape::TurnOfSeed(unsigned nSeed)
{
    std::minstd_rand gen(nSeed);
    for (;;)
    {
        int k = int(gen() % 38);
        if (k > 19)
            k -= 38;
        if (k != 0 && k != 18 && k != -18)
            return 10 * k;
    }
}

CFODrawShape* CTankShape::GetStirrer()
{
    return Get(this, m_pStirrer, L"RR", FindBy::Name);
}
