import { fireEvent, render } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { CaptureButton } from './CaptureButton';
import { Dropdown } from './Dropdown';
import { tabIcons } from './icons';
import { OnOffSwitch } from './OnOffSwitch';
import { SectionHead } from './SectionHead';
import { SegmentedSwitch } from './SegmentedSwitch';
import { Slider } from './Slider';

const modes = [
  { v: 'rate', label: 'Rate' },
  { v: 'delay', label: 'Delay' },
];

describe('SegmentedSwitch', () => {
  it('draws the thumb under the chosen option and marks its button', () => {
    const { container } = render(<SegmentedSwitch value="delay" options={modes} onChange={() => undefined} />);
    const seg = container.firstElementChild as HTMLElement;
    expect(seg.className).toBe('seg seg-neutral');
    expect(seg.style.getPropertyValue('--n')).toBe('2');
    expect(seg.style.getPropertyValue('--i')).toBe('1');
    expect(seg.firstElementChild?.className).toBe('seg-thumb');
    const buttons = [...seg.querySelectorAll('button')];
    expect(buttons.map((button) => [button.textContent, button.className])).toEqual([
      ['Rate', ''],
      ['Delay', 'active'],
    ]);
  });

  it('puts the thumb on the first option and marks none when nothing matches', () => {
    const { container } = render(<SegmentedSwitch value="other" options={modes} onChange={() => undefined} />);
    const seg = container.firstElementChild as HTMLElement;
    expect(seg.style.getPropertyValue('--i')).toBe('0');
    expect(seg.querySelectorAll('.active')).toHaveLength(0);
  });

  it('reports every click, the current option included', () => {
    const onChange = vi.fn();
    const { getByText } = render(<SegmentedSwitch value="rate" options={modes} onChange={onChange} />);
    fireEvent.click(getByText('Rate'));
    fireEvent.click(getByText('Delay'));
    expect(onChange.mock.calls).toEqual([['rate'], ['delay']]);
  });
});

describe('OnOffSwitch', () => {
  it.each([
    [true, 'seg-thumb on', 'ON'],
    [false, 'seg-thumb off', 'OFF'],
  ])('on=%s draws %s with %s active', (on, thumb, active) => {
    const { container } = render(<OnOffSwitch on={on} onChange={() => undefined} />);
    const seg = container.firstElementChild as HTMLElement;
    expect(seg.className).toBe('seg seg-onoff');
    expect(seg.querySelector('.seg-thumb')?.className).toBe(thumb);
    expect(seg.querySelector('button.active')?.textContent).toBe(active);
    expect([...seg.querySelectorAll('button')].map((button) => button.textContent)).toEqual(['OFF', 'ON']);
  });

  it('reports true for ON and false for OFF, also when already set', () => {
    const onChange = vi.fn();
    const { getByText } = render(<OnOffSwitch on={true} onChange={onChange} />);
    fireEvent.click(getByText('ON'));
    fireEvent.click(getByText('OFF'));
    expect(onChange.mock.calls).toEqual([[true], [false]]);
  });
});

describe('Dropdown', () => {
  it('lists the options, selects the value and reports a choice', () => {
    const onChange = vi.fn();
    const { container } = render(<Dropdown value="delay" options={modes} onChange={onChange} />);
    const select = container.querySelector('.dropdown > select') as HTMLSelectElement;
    expect([...select.options].map((option) => [option.value, option.textContent])).toEqual([
      ['rate', 'Rate'],
      ['delay', 'Delay'],
    ]);
    expect(select.value).toBe('delay');
    expect(container.querySelector('.dropdown > svg.chev path')?.getAttribute('d')).toBe('m6 9 6 6 6-6');
    select.value = 'rate';
    fireEvent.change(select);
    expect(onChange).toHaveBeenCalledWith('rate');
  });
});

describe('CaptureButton', () => {
  it.each([
    [false, 'capture', 'Ctrl + F8'],
    [true, 'capture listening', 'Press keys...'],
  ])('listening=%s draws %s reading %s', (listening, className, text) => {
    const onClick = vi.fn();
    const { getByRole } = render(<CaptureButton label="Ctrl + F8" listening={listening} onClick={onClick} />);
    const button = getByRole('button');
    expect(button.className).toBe(className);
    expect(button.textContent).toBe(text);
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});

describe('Slider', () => {
  it.each([
    [{ value: 0, min: -5, max: 5, suffix: '' }, '50%', '0'],
    [{ value: 25, min: 0, max: 100, suffix: '%' }, '25%', '25%'],
    [{ value: 8, min: 0, max: 20, suffix: 'px' }, '40%', '8px'],
    [{ value: -0.2, min: -5, max: 5, step: 0.1, suffix: '' }, '48%', '-0.2'],
  ])('%o fills to %s and reads %s', (props, percent, text) => {
    const { container } = render(<Slider {...props} onChange={() => undefined} />);
    const input = container.querySelector('.slider-row > input.slider') as HTMLInputElement;
    expect(input.type).toBe('range');
    expect(Number.parseFloat(input.style.getPropertyValue('--pct'))).toBeCloseTo(Number.parseFloat(percent), 9);
    expect(input.style.getPropertyValue('--pct').endsWith('%')).toBe(true);
    expect(container.querySelector('.slider-val')?.textContent).toBe(text);
  });

  it('reports every movement as a number', () => {
    const onChange = vi.fn();
    const { container } = render(<Slider value={1} min={0} max={100} suffix="%" onChange={onChange} />);
    const input = container.querySelector('input') as HTMLInputElement;
    input.value = '42';
    fireEvent.input(input);
    expect(onChange).toHaveBeenCalledWith(42);
  });
});

describe('SectionHead', () => {
  it('draws the title after an information dot, with a control at the right', () => {
    const { container } = render(
      <SectionHead title="Cadence">
        <button type="button">right</button>
      </SectionHead>,
    );
    const head = container.firstElementChild as HTMLElement;
    expect(head.className).toBe('section-head');
    const title = head.firstElementChild as HTMLElement;
    expect(title.className).toBe('section-title');
    expect(title.textContent).toBe('Cadence');
    expect(title.querySelector('.info-dot')?.getAttribute('title')).toBe('Cadence');
    expect(head.lastElementChild?.textContent).toBe('right');
  });

  it('marks a small heading', () => {
    const { container } = render(<SectionHead title="Hotkey" small />);
    expect(container.querySelector('.section-title')?.className).toBe('section-title sm');
    expect(container.querySelector('.section-head')?.childElementCount).toBe(1);
  });
});

describe('tabIcons', () => {
  it('has a 16 × 16 line icon for each tab', () => {
    for (const icon of Object.values(tabIcons)) {
      const { container } = render(icon);
      const svg = container.querySelector('svg') as SVGElement;
      expect([svg.getAttribute('width'), svg.getAttribute('height'), svg.getAttribute('viewBox')]).toEqual([
        '16',
        '16',
        '0 0 24 24',
      ]);
      expect([svg.getAttribute('fill'), svg.getAttribute('stroke'), svg.getAttribute('stroke-width')]).toEqual([
        'none',
        'currentColor',
        '2',
      ]);
    }
  });
});
