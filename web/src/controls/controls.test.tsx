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
  const units = ['Second', 'Minute', 'Hour', 'Day', 'Week', 'Month', 'Year'].map((label) => ({ v: label.slice(0, 2), label }));

  function dropdown(value = 'Ho') {
    const onChange = vi.fn();
    const view = render(<Dropdown value={value} options={units} label="Rate unit" onChange={onChange} />);
    const button = view.getByRole('combobox');
    const options = () => [...view.container.querySelectorAll('[role="option"]')];
    const active = () => view.container.querySelector('[role="option"].active')?.textContent;
    const key = (name: string, init: KeyboardEventInit & { at?: number } = {}) => {
      const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true, ...init });
      if (init.at !== undefined) Object.defineProperty(event, 'timeStamp', { value: init.at });
      fireEvent(button, event);
      return event;
    };
    return { onChange, view, button, options, active, key, open: () => button.getAttribute('aria-expanded') === 'true' };
  }

  it('shows the chosen option on a named combobox with the chevron, closed', () => {
    const { button, options, view } = dropdown();
    expect(button.textContent).toBe('Hour');
    expect([button.getAttribute('aria-label'), button.getAttribute('aria-haspopup')]).toEqual(['Rate unit', 'listbox']);
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(options()).toHaveLength(0);
    expect(view.container.querySelector('.dropdown > svg.chev path')?.getAttribute('d')).toBe('m6 9 6 6 6-6');
  });

  it('opens on a click with every option, the chosen one selected and highlighted, and takes a click', () => {
    const { button, options, active, onChange, open, view } = dropdown();
    fireEvent.click(button);
    expect(open()).toBe(true);
    expect(view.container.querySelector('.dropdown')?.className).toBe('dropdown open');
    const list = view.getByRole('listbox');
    expect(button.getAttribute('aria-controls')).toBe(list.id);
    expect(options().map((o) => o.textContent)).toEqual(units.map((u) => u.label));
    expect(options().map((o) => o.getAttribute('aria-selected'))).toEqual(['false', 'false', 'true', 'false', 'false', 'false', 'false']);
    expect(active()).toBe('Hour');
    expect(button.getAttribute('aria-activedescendant')).toBe(options()[2]!.id);
    fireEvent.mouseMove(options()[5]!);
    expect(active()).toBe('Month');
    fireEvent.click(options()[5]!);
    expect(onChange.mock.calls).toEqual([['Mo']]);
    expect(open()).toBe(false);
  });

  it('reports nothing when the chosen option is taken again, and closes on a second click', () => {
    const { button, options, onChange, open } = dropdown();
    fireEvent.click(button);
    fireEvent.click(options()[2]!);
    expect(open()).toBe(false);
    fireEvent.click(button);
    fireEvent.click(button);
    expect(open()).toBe(false);
    expect(onChange).not.toHaveBeenCalled();
  });

  it.each([
    ['ArrowDown', 'Hour'],
    ['ArrowUp', 'Hour'],
    ['Enter', 'Hour'],
    [' ', 'Hour'],
    ['Home', 'Second'],
    ['End', 'Year'],
  ])('opens on %j with %s highlighted', (name, highlighted) => {
    const { key, active, open, onChange } = dropdown();
    expect(key(name).defaultPrevented).toBe(true);
    expect([open(), active()]).toEqual([true, highlighted]);
    expect(onChange).not.toHaveBeenCalled();
  });

  it('moves the highlight with the arrows, Home and End, within the list', () => {
    const { key, active } = dropdown();
    key('ArrowDown');
    const moves = ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'End', 'ArrowUp', 'Home', 'ArrowUp'];
    expect(moves.map((name) => (key(name), active()))).toEqual([
      'Day', 'Week', 'Month', 'Year', 'Year', 'Year', 'Month', 'Second', 'Second',
    ]);
  });

  it.each([
    ['Enter', {}, [['Da']], true],
    [' ', {}, [['Da']], true],
    ['ArrowUp', { altKey: true }, [['Da']], true],
    ['Tab', {}, [['Da']], false],
    ['Escape', {}, [], true],
  ])('open, %j chooses as a list box does', (name, init, calls, prevented) => {
    const { key, onChange, open } = dropdown();
    key('ArrowDown');
    key('ArrowDown');
    expect(key(name, init).defaultPrevented).toBe(prevented);
    expect(open()).toBe(false);
    expect(onChange.mock.calls).toEqual(calls);
  });

  it('finds options by the letters typed, stepping through those of one letter', () => {
    const { key, active, open } = dropdown('Se');
    key('m', { at: 1000 });
    expect([open(), active()]).toEqual([true, 'Minute']);
    key('m', { at: 2000 });
    expect(active()).toBe('Month');
    key('m', { at: 3000 });
    expect(active()).toBe('Minute');
    key('h', { at: 4000 });
    key('o', { at: 4100 });
    expect(active()).toBe('Hour');
    key('d', { at: 4200 }); // "hod" matches nothing: the highlight stays
    expect(active()).toBe('Hour');
    key('y', { at: 5000 });
    expect(active()).toBe('Year');
  });

  it('closes without a change when the focus leaves it or a press lands elsewhere', () => {
    const { button, open, onChange } = dropdown();
    fireEvent.click(button);
    fireEvent.blur(button);
    expect(open()).toBe(false);
    fireEvent.click(button);
    fireEvent.pointerDown(document.body);
    expect(open()).toBe(false);
    expect(onChange).not.toHaveBeenCalled();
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
    const { container } = render(<Slider {...props} label="Level" onChange={() => undefined} />);
    const input = container.querySelector('.slider-row > input.slider') as HTMLInputElement;
    expect(input.type).toBe('range');
    expect(Number.parseFloat(input.style.getPropertyValue('--pct'))).toBeCloseTo(Number.parseFloat(percent), 9);
    expect(input.style.getPropertyValue('--pct').endsWith('%')).toBe(true);
    expect(container.querySelector('.slider-val')?.textContent).toBe(text);
  });

  it('reports every movement as a number', () => {
    const onChange = vi.fn();
    const { container } = render(<Slider value={1} min={0} max={100} suffix="%" label="Level" onChange={onChange} />);
    const input = container.querySelector('input') as HTMLInputElement;
    input.value = '42';
    fireEvent.input(input);
    expect(onChange).toHaveBeenCalledWith(42);
  });
});

describe('SectionHead', () => {
  it('draws the title after an information dot, with a control at the right', () => {
    const { container } = render(
      <SectionHead title="Cadence" info="How often a run clicks.">
        <button type="button">right</button>
      </SectionHead>,
    );
    const head = container.firstElementChild as HTMLElement;
    expect(head.className).toBe('section-head');
    const title = head.firstElementChild as HTMLElement;
    expect(title.className).toBe('section-title');
    expect(title.textContent).toBe('Cadence');
    const dot = title.querySelector('.info-dot');
    // The dot explains the setting rather than repeat its heading.
    expect([dot?.getAttribute('title'), dot?.getAttribute('aria-label')]).toEqual([
      'How often a run clicks.',
      'How often a run clicks.',
    ]);
    expect(head.lastElementChild?.textContent).toBe('right');
  });

  it('marks a small heading', () => {
    const { container } = render(<SectionHead title="Hotkey" info="The key." small />);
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
